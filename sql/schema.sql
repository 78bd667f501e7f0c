-- The shop database: 27 tables, their indexes and the single rows of 小票 and 短信设置.
-- Dates are ISO text yyyy-MM-dd; yes/no columns are 0/1; amounts, balances,
-- points and stock are NOT NULL DEFAULT 0 so relative updates never meet NULL.

CREATE TABLE 收衣明细 (
  id INTEGER NOT NULL DEFAULT 0,
  收衣单号 INTEGER NOT NULL DEFAULT 0,
  流水号 TEXT,
  会员卡号 TEXT COLLATE NOCASE,
  顾客姓名 TEXT,
  联系电话 TEXT,
  顾客类型 TEXT,
  服务项目 TEXT COLLATE NOCASE,
  服装类型 TEXT COLLATE NOCASE,
  服装颜色 TEXT COLLATE NOCASE,
  品牌 TEXT COLLATE NOCASE,
  附件 TEXT COLLATE NOCASE,
  备注 TEXT,
  衣架 TEXT COLLATE NOCASE,
  存放位置 TEXT,
  折前价格 REAL NOT NULL DEFAULT 0,
  折扣 REAL NOT NULL DEFAULT 10,
  价格 REAL NOT NULL DEFAULT 0,
  数量 REAL NOT NULL DEFAULT 0,
  总价格 REAL NOT NULL DEFAULT 0,
  总折前价格 REAL NOT NULL DEFAULT 0,
  优惠 REAL NOT NULL DEFAULT 0,
  付款情况 TEXT,
  付款卡号 TEXT COLLATE NOCASE,
  付款姓名 TEXT,
  取走 INTEGER NOT NULL DEFAULT 0,
  取衣日期 TEXT,
  取衣时间 TEXT,
  取衣经手人 TEXT,
  收衣日期 TEXT,
  收衣时间 TEXT,
  收衣经手人 TEXT,
  预计取衣时间 TEXT,
  业务员 TEXT COLLATE NOCASE,
  撤单标志 TEXT NOT NULL DEFAULT '否',
  撤单说明 TEXT,
  照片 TEXT,
  打印 TEXT,
  打印序号 INTEGER NOT NULL DEFAULT 0,
  备注1 TEXT,
  备注2 TEXT,
  备注3 TEXT,
  备注4 TEXT,
  备注5 TEXT,
  转出打印 TEXT,
  转出打印序号 INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX 收衣明细_id ON 收衣明细(id);
-- A ticket's or a card's lines in the order the order views list them.
CREATE INDEX 收衣明细_收衣单号_收衣日期 ON 收衣明细(收衣单号, 收衣日期);
CREATE INDEX 收衣明细_会员卡号_收衣日期 ON 收衣明细(会员卡号, 收衣日期);
CREATE INDEX 收衣明细_流水号 ON 收衣明细(流水号);
CREATE INDEX 收衣明细_取衣日期 ON 收衣明细(取衣日期);
CREATE INDEX 收衣明细_联系电话 ON 收衣明细(联系电话);
-- The pickup screen: its lists scan only the items still in the shop, and its
-- look-ups by card, name, tag and running number ignore ASCII case (card and
-- tag compare without case by their column, so their plain indexes serve).
CREATE INDEX 收衣明细_在店_收衣单号 ON 收衣明细(收衣单号) WHERE 取走 = 0 AND 撤单标志 = '否';
CREATE INDEX 收衣明细_流水号_nocase ON 收衣明细(流水号 COLLATE NOCASE);
CREATE INDEX 收衣明细_顾客姓名_nocase ON 收衣明细(顾客姓名 COLLATE NOCASE);
-- The counter's look-ups over years of lines. Where a yes/no state is skewed
-- (nearly every line is taken, few are unpaid or cancelled) the index holds
-- only the rows the look-up wants, so it stays small and the planner needs no
-- statistics to prefer it. The predicates are written exactly as the queries
-- write them.
CREATE INDEX 收衣明细_衣架_取走 ON 收衣明细(衣架, 取走);
CREATE INDEX 收衣明细_在店_顾客姓名 ON 收衣明细(顾客姓名) WHERE 取走 = 0 AND 撤单标志 = '否';
-- The pickup's check for taken but unpaid items on a tag: a tag is reused for
-- years, its unpaid lines are few.
CREATE INDEX 收衣明细_未付款_衣架 ON 收衣明细(衣架, 取走) WHERE 付款情况 = '未付款';
CREATE INDEX 收衣明细_收衣日期_业务员 ON 收衣明细(收衣日期, 撤单标志, 业务员, 价格);
-- Salesperson performance: the lines not cancelled, each salesperson's
-- together in the order the totals are grouped, with the date and the amounts
-- summed (the totals' 价格, the detail list's 数量 and 总价格), so the totals
-- and footers of all time or of one salesperson read no line (撤单标志 too:
-- this SQLite reads a column of the WHERE from the index even when the
-- index's own condition settles it). No index leads
-- with a yes/no column: without statistics the planner takes an equality on
-- its first column for a few rows, and 撤单标志 = '否' is nearly every line.
CREATE INDEX 收衣明细_业务员_未撤单 ON 收衣明细(业务员, 收衣日期, 价格, 数量, 总价格, 撤单标志) WHERE 撤单标志 = '否';
-- The factory list of one send, in its order (only sent lines carry a batch).
CREATE INDEX 收衣明细_备注3 ON 收衣明细(备注3, 转出打印序号) WHERE 备注3 IS NOT NULL;
-- A replaced card takes along the lines it paid for.
CREATE INDEX 收衣明细_付款卡号 ON 收衣明细(付款卡号);
-- The walk-in search: names beginning with the typed text are a seek here;
-- a name or phone containing it reads this narrow index instead of the lines,
-- in the order DISTINCT wants. It also serves every look-up by name alone.
CREATE INDEX 收衣明细_顾客姓名_联系电话 ON 收衣明细(顾客姓名, 联系电话);
-- The active customers: each customer's sum over a range of intake days, read
-- from the index alone.
CREATE INDEX 收衣明细_收衣日期_顾客 ON 收衣明细(收衣日期, 会员卡号, 顾客姓名, 联系电话, 价格);
-- The order views (业务一览, 顾客收/付件消费记录查询): the lines not cancelled
-- in intake-date order, and the handed-over ones in pickup-date order, each
-- counted and its quantities and prices summed from an index of its own
-- (not from the lines); and the drop-down lists of the values the lines
-- carry, read one index entry per value.
CREATE INDEX 收衣明细_未撤单 ON 收衣明细(收衣日期, 数量, 总价格, 撤单标志) WHERE 撤单标志 = '否';
CREATE INDEX 收衣明细_已取 ON 收衣明细(取衣日期, 数量, 总价格, 取走, 撤单标志) WHERE 取走 = 1 AND 撤单标志 = '否';
-- Their live search (running number, name or phone contains the text) can
-- use no b-tree: it counts and sums the lines not cancelled from this narrow
-- index instead of reading the lines.
CREATE INDEX 收衣明细_未撤单_查找 ON 收衣明细(流水号, 顾客姓名, 联系电话, 数量, 总价格, 撤单标志) WHERE 撤单标志 = '否';
-- The same search in date order, for a text many lines hold (and the order
-- history's opening, every line): the lines not cancelled by intake date with
-- the searched columns, so the count, the sums and the test of each line read
-- this index alone and only the lines shown are read.
CREATE INDEX 收衣明细_未撤单_日期_查找 ON 收衣明细(收衣日期, 流水号, 顾客姓名, 联系电话, 数量, 总价格, 撤单标志) WHERE 撤单标志 = '否';
CREATE INDEX 收衣明细_服务项目 ON 收衣明细(服务项目);
CREATE INDEX 收衣明细_服装类型 ON 收衣明细(服装类型);
CREATE INDEX 收衣明细_服装颜色 ON 收衣明细(服装颜色);
CREATE INDEX 收衣明细_品牌 ON 收衣明细(品牌);
CREATE INDEX 收衣明细_附件 ON 收衣明细(附件);
-- The few lines still in the shop, unpaid or cancelled, by intake date. They
-- come last: a statement that names their condition can also read the index
-- of the lines not cancelled in the same order, and without statistics the
-- planner, finding both alike, takes the index created last. (A file made
-- before this order had them under other names, dropped at start.)
CREATE INDEX 收衣明细_在店_收衣日期 ON 收衣明细(收衣日期) WHERE 取走 = 0 AND 撤单标志 = '否';
CREATE INDEX 收衣明细_未付款_收衣日期 ON 收衣明细(收衣日期) WHERE 付款情况 = '未付款';
CREATE INDEX 收衣明细_撤单_收衣日期 ON 收衣明细(收衣日期) WHERE 撤单标志 = '是';

-- The distinct name and phone pairs of 收衣明细, each with the number of
-- lines that carry it, kept by the triggers below inside every write of the
-- lines (in the writer's own transaction). The contains-searches of names and
-- phones read this short table instead of the whole history, and take the
-- lines of the pairs found by their indexes. Not one of the 27 shop tables:
-- a file made before it gets it, filled from its lines, when the program
-- starts. NULL is a value of its own here, as in DISTINCT, so the triggers
-- compare with IS.
CREATE TABLE 顾客姓名电话 (
  顾客姓名 TEXT,
  联系电话 TEXT,
  行数 INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX 顾客姓名电话_顾客 ON 顾客姓名电话(顾客姓名, 联系电话);
CREATE TRIGGER 收衣明细_顾客_新增 AFTER INSERT ON 收衣明细 BEGIN
  INSERT INTO 顾客姓名电话 (顾客姓名, 联系电话, 行数) SELECT NEW.顾客姓名, NEW.联系电话, 0
    WHERE NOT EXISTS (SELECT 1 FROM 顾客姓名电话 WHERE 顾客姓名 IS NEW.顾客姓名 AND 联系电话 IS NEW.联系电话);
  UPDATE 顾客姓名电话 SET 行数 = 行数 + 1 WHERE 顾客姓名 IS NEW.顾客姓名 AND 联系电话 IS NEW.联系电话;
END;
CREATE TRIGGER 收衣明细_顾客_删除 AFTER DELETE ON 收衣明细 BEGIN
  UPDATE 顾客姓名电话 SET 行数 = 行数 - 1 WHERE 顾客姓名 IS OLD.顾客姓名 AND 联系电话 IS OLD.联系电话;
  DELETE FROM 顾客姓名电话 WHERE 顾客姓名 IS OLD.顾客姓名 AND 联系电话 IS OLD.联系电话 AND 行数 <= 0;
END;
CREATE TRIGGER 收衣明细_顾客_修改 AFTER UPDATE OF 顾客姓名, 联系电话 ON 收衣明细
WHEN OLD.顾客姓名 IS NOT NEW.顾客姓名 OR OLD.联系电话 IS NOT NEW.联系电话 BEGIN
  UPDATE 顾客姓名电话 SET 行数 = 行数 - 1 WHERE 顾客姓名 IS OLD.顾客姓名 AND 联系电话 IS OLD.联系电话;
  DELETE FROM 顾客姓名电话 WHERE 顾客姓名 IS OLD.顾客姓名 AND 联系电话 IS OLD.联系电话 AND 行数 <= 0;
  INSERT INTO 顾客姓名电话 (顾客姓名, 联系电话, 行数) SELECT NEW.顾客姓名, NEW.联系电话, 0
    WHERE NOT EXISTS (SELECT 1 FROM 顾客姓名电话 WHERE 顾客姓名 IS NEW.顾客姓名 AND 联系电话 IS NEW.联系电话);
  UPDATE 顾客姓名电话 SET 行数 = 行数 + 1 WHERE 顾客姓名 IS NEW.顾客姓名 AND 联系电话 IS NEW.联系电话;
END;

CREATE TABLE 收衣单 (
  收衣单号 INTEGER NOT NULL DEFAULT 0,
  收衣经手人 TEXT
);
CREATE INDEX 收衣单_收衣单号 ON 收衣单(收衣单号);

CREATE TABLE 会员信息 (
  会员卡号 TEXT COLLATE NOCASE,
  会员姓名 TEXT,
  会员类型 TEXT COLLATE NOCASE,
  折扣 REAL NOT NULL DEFAULT 10,
  卡内金额 REAL NOT NULL DEFAULT 0,
  积分 REAL NOT NULL DEFAULT 0,
  密码 TEXT,
  身份证号 TEXT,
  联系电话 TEXT,
  地址 TEXT,
  起用日期 TEXT,
  介绍人 TEXT COLLATE NOCASE
);
CREATE INDEX 会员信息_会员卡号 ON 会员信息(会员卡号);
CREATE INDEX 会员信息_联系电话 ON 会员信息(联系电话);
-- The cards issued in a period (settlement statement).
CREATE INDEX 会员信息_起用日期 ON 会员信息(起用日期);

CREATE TABLE 会员类型 (
  会员类型 TEXT COLLATE NOCASE,
  折扣 REAL NOT NULL DEFAULT 10
);

CREATE TABLE 会员参数 (
  积分比例 REAL NOT NULL DEFAULT 0,
  贡献积分 REAL NOT NULL DEFAULT 0,
  方式 INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE 充值记录 (
  会员卡号 TEXT COLLATE NOCASE,
  姓名 TEXT,
  日期 TEXT,
  时间 TEXT,
  充值金额 REAL NOT NULL DEFAULT 0,
  实收金额 REAL NOT NULL DEFAULT 0,
  经手人 TEXT,
  业务员 TEXT COLLATE NOCASE,
  备注 TEXT,
  新卡 INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX 充值记录_会员卡号 ON 充值记录(会员卡号);
CREATE INDEX 充值记录_日期 ON 充值记录(日期);
-- Salesperson performance: the recharge totals of new and old cards (led by
-- the salesperson, not by the yes/no 新卡, for the planner's sake as above).
CREATE INDEX 充值记录_业务员 ON 充值记录(业务员, 日期, 新卡, 充值金额);

CREATE TABLE 收款记录 (
  金额 REAL NOT NULL DEFAULT 0,
  日期 TEXT,
  时间 TEXT,
  类别 TEXT,
  经手人 TEXT,
  卡号 TEXT COLLATE NOCASE,
  姓名 TEXT,
  优惠 REAL NOT NULL DEFAULT 0
);
CREATE INDEX 收款记录_日期 ON 收款记录(日期);
CREATE INDEX 收款记录_卡号 ON 收款记录(卡号);
-- The takings report and the settlement statement sum a period's amounts by
-- operator and kind from this index alone, without reading the rows.
CREATE INDEX 收款记录_日期_经手人 ON 收款记录(日期, 经手人, 类别, 金额);

CREATE TABLE 会员刷卡记录 (
  说明 TEXT,
  收衣单号 INTEGER NOT NULL DEFAULT 0,
  会员卡号 TEXT COLLATE NOCASE,
  会员姓名 TEXT,
  总金额 REAL NOT NULL DEFAULT 0,
  收衣日期 TEXT,
  收衣时间 TEXT,
  收衣经手人 TEXT
);
CREATE INDEX 会员刷卡记录_会员卡号 ON 会员刷卡记录(会员卡号);
CREATE INDEX 会员刷卡记录_收衣日期 ON 会员刷卡记录(收衣日期);

CREATE TABLE 流水记录 (
  会员卡号 TEXT COLLATE NOCASE,
  会员姓名 TEXT,
  增减积分 REAL NOT NULL DEFAULT 0,
  增减原因 TEXT,
  备注 TEXT,
  日期 TEXT,
  时间 TEXT,
  经手人 TEXT
);
CREATE INDEX 流水记录_会员卡号 ON 流水记录(会员卡号);
CREATE INDEX 流水记录_日期 ON 流水记录(日期);
-- The points history in its order (day, card, name), a page at a time, with
-- its count and sum read from the index alone.
CREATE INDEX 流水记录_日期_会员卡号 ON 流水记录(日期, 会员卡号, 会员姓名, 增减积分);

CREATE TABLE 挂失记录 (
  旧卡号 TEXT COLLATE NOCASE,
  新卡号 TEXT COLLATE NOCASE,
  会员姓名 TEXT,
  原有金额 REAL NOT NULL DEFAULT 0,
  日期 TEXT,
  时间 TEXT,
  经手人 TEXT
);
CREATE INDEX 挂失记录_旧卡号 ON 挂失记录(旧卡号);
CREATE INDEX 挂失记录_日期 ON 挂失记录(日期);

CREATE TABLE 操作员 (
  操作员 TEXT COLLATE NOCASE,
  姓名 TEXT,
  密码 TEXT,
  "1" INTEGER NOT NULL DEFAULT 0, "2" INTEGER NOT NULL DEFAULT 0, "3" INTEGER NOT NULL DEFAULT 0,
  "4" INTEGER NOT NULL DEFAULT 0, "5" INTEGER NOT NULL DEFAULT 0, "6" INTEGER NOT NULL DEFAULT 0,
  "7" INTEGER NOT NULL DEFAULT 0, "8" INTEGER NOT NULL DEFAULT 0, "9" INTEGER NOT NULL DEFAULT 0,
  "10" INTEGER NOT NULL DEFAULT 0, "11" INTEGER NOT NULL DEFAULT 0, "12" INTEGER NOT NULL DEFAULT 0,
  "13" INTEGER NOT NULL DEFAULT 0, "14" INTEGER NOT NULL DEFAULT 0, "15" INTEGER NOT NULL DEFAULT 0,
  "16" INTEGER NOT NULL DEFAULT 0, "17" INTEGER NOT NULL DEFAULT 0, "18" INTEGER NOT NULL DEFAULT 0,
  "19" INTEGER NOT NULL DEFAULT 0, "20" INTEGER NOT NULL DEFAULT 0, "21" INTEGER NOT NULL DEFAULT 0,
  "22" INTEGER NOT NULL DEFAULT 0, "23" INTEGER NOT NULL DEFAULT 0, "24" INTEGER NOT NULL DEFAULT 0,
  "25" INTEGER NOT NULL DEFAULT 0, "26" INTEGER NOT NULL DEFAULT 0, "27" INTEGER NOT NULL DEFAULT 0,
  "28" INTEGER NOT NULL DEFAULT 0, "29" INTEGER NOT NULL DEFAULT 0, "30" INTEGER NOT NULL DEFAULT 0,
  "31" INTEGER NOT NULL DEFAULT 0, "32" INTEGER NOT NULL DEFAULT 0, "33" INTEGER NOT NULL DEFAULT 0,
  "34" INTEGER NOT NULL DEFAULT 0, "35" INTEGER NOT NULL DEFAULT 0, "36" INTEGER NOT NULL DEFAULT 0,
  "37" INTEGER NOT NULL DEFAULT 0, "38" INTEGER NOT NULL DEFAULT 0, "39" INTEGER NOT NULL DEFAULT 0,
  "40" INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE 业务员 (
  业务员 TEXT COLLATE NOCASE
);

CREATE TABLE 服务项目 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  服务项目 TEXT COLLATE NOCASE,
  项目拼音 TEXT
);

CREATE TABLE 服装类型 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  服装类型 TEXT COLLATE NOCASE,
  服务项目 TEXT COLLATE NOCASE,
  价格 REAL NOT NULL DEFAULT 0,
  编号 TEXT COLLATE NOCASE,
  享受折扣 INTEGER NOT NULL DEFAULT 0,
  类型拼音 TEXT,
  项目拼音 TEXT
);
CREATE INDEX 服装类型_编号 ON 服装类型(编号);
CREATE INDEX 服装类型_服务项目 ON 服装类型(服务项目);

CREATE TABLE 服装颜色 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  服装颜色 TEXT COLLATE NOCASE,
  拼音 TEXT
);

CREATE TABLE 品牌 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  品牌 TEXT COLLATE NOCASE,
  拼音 TEXT
);

CREATE TABLE 瑕疵 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  瑕疵 TEXT COLLATE NOCASE,
  拼音 TEXT
);

CREATE TABLE 附件 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  附件 TEXT COLLATE NOCASE,
  拼音 TEXT
);

CREATE TABLE 鞋牌 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  鞋牌 TEXT COLLATE NOCASE,
  状态1 INTEGER NOT NULL DEFAULT 0,
  状态2 INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX 鞋牌_鞋牌 ON 鞋牌(鞋牌);

CREATE TABLE 商品管理 (
  商品编号 TEXT COLLATE NOCASE,
  商品名称 TEXT COLLATE NOCASE,
  单位 TEXT,
  进价 REAL NOT NULL DEFAULT 0,
  售价 REAL NOT NULL DEFAULT 0,
  数量 REAL NOT NULL DEFAULT 0
);
CREATE INDEX 商品管理_商品编号 ON 商品管理(商品编号);

CREATE TABLE 商品入库记录 (
  商品编号 TEXT COLLATE NOCASE,
  商品名称 TEXT,
  单位 TEXT,
  进价 REAL NOT NULL DEFAULT 0,
  售价 REAL NOT NULL DEFAULT 0,
  数量 REAL NOT NULL DEFAULT 0,
  总进价 REAL NOT NULL DEFAULT 0,
  总售价 REAL NOT NULL DEFAULT 0,
  日期 TEXT,
  经手人 TEXT,
  备注 TEXT
);
CREATE INDEX 商品入库记录_日期 ON 商品入库记录(日期);

CREATE TABLE 商品销售记录 (
  编号 TEXT,
  商品编号 TEXT COLLATE NOCASE,
  商品名称 TEXT,
  单位 TEXT,
  进价 REAL NOT NULL DEFAULT 0,
  售价 REAL NOT NULL DEFAULT 0,
  数量 REAL NOT NULL DEFAULT 0,
  总进价 REAL NOT NULL DEFAULT 0,
  总售价 REAL NOT NULL DEFAULT 0,
  折扣 REAL NOT NULL DEFAULT 10,
  折后金额 REAL NOT NULL DEFAULT 0,
  付款方式 TEXT,
  会员卡号 TEXT COLLATE NOCASE,
  会员姓名 TEXT,
  业务员 TEXT COLLATE NOCASE,
  日期 TEXT,
  时间 TEXT,
  经手人 TEXT,
  备注1 TEXT,
  备注2 TEXT,
  备注3 TEXT
);
CREATE INDEX 商品销售记录_编号 ON 商品销售记录(编号);
CREATE INDEX 商品销售记录_日期 ON 商品销售记录(日期);
CREATE INDEX 商品销售记录_会员卡号 ON 商品销售记录(会员卡号);
-- Salesperson performance: the goods totals.
CREATE INDEX 商品销售记录_业务员 ON 商品销售记录(业务员, 日期, 折后金额);

CREATE TABLE 日常支出记录 (
  支出金额 REAL NOT NULL DEFAULT 0,
  提款人 TEXT,
  经手人 TEXT,
  支出说明 TEXT,
  日期 TEXT,
  时间 TEXT
);
CREATE INDEX 日常支出记录_日期 ON 日常支出记录(日期);

CREATE TABLE 小票 (
  店铺 TEXT,
  票尾 TEXT
);

CREATE TABLE 短信设置 (
  用户帐户 TEXT,
  用户密码 TEXT,
  签名 TEXT,
  消费发 INTEGER NOT NULL DEFAULT 0,
  散客消费发 INTEGER NOT NULL DEFAULT 0,
  充值发 INTEGER NOT NULL DEFAULT 0,
  服务电话 TEXT,
  服务微信 TEXT,
  消费短信 TEXT,
  充值短信 TEXT,
  生日发 INTEGER NOT NULL DEFAULT 0,
  生日短信 TEXT,
  欠费发 INTEGER NOT NULL DEFAULT 0,
  欠费短信 TEXT,
  备发1 INTEGER NOT NULL DEFAULT 0,
  备发2 INTEGER NOT NULL DEFAULT 0,
  备发3 INTEGER NOT NULL DEFAULT 0,
  备发4 INTEGER NOT NULL DEFAULT 0,
  备发5 INTEGER NOT NULL DEFAULT 0,
  短信1 TEXT,
  短信2 TEXT,
  短信3 TEXT,
  短信4 TEXT,
  短信5 TEXT
);

CREATE TABLE 价格 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  价格 REAL NOT NULL DEFAULT 0
);

CREATE TABLE 店铺信息 (
  店铺名称 TEXT,
  地址 TEXT,
  电话 TEXT
);

-- The single rows; data initialisation updates them in place.
INSERT INTO 小票 (店铺, 票尾) VALUES ('', '');
INSERT INTO 短信设置 (用户帐户) VALUES ('');
