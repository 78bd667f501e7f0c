#!/usr/bin/env python3
"""Makes the Excel 97 workbooks the import tests read, and the two template
workbooks shipped in the program folder, with LibreOffice:

    python3 tests/data/make_workbooks.py

Each workbook is written as a flat OpenDocument sheet first and converted by
`soffice --headless --convert-to xls`. Numbers are number cells, texts text
cells (blanks kept), None an empty cell. The 10 000-member workbook is too
large to keep here: the test and the benchmark write it themselves."""

import os
import shutil
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))

MEMBER_TITLES = ["会员卡号", "会员姓名", "身份证号", "联系电话", "地址", "会员类型", "折扣", "卡内金额", "密码"]
PRICE_TITLES = ["快捷编号", "服务项目", "服务项目拼音", "物品名称", "物品名称拼音", "价格"]


def cell(value):
    if value is None:
        return "<table:table-cell/>"
    if isinstance(value, (int, float)):
        return ('<table:table-cell office:value-type="float" office:value="%r"><text:p>%r</text:p></table:table-cell>'
                % (value, value))
    text = escape(value).replace(" ", "<text:s/>")
    return '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % text


def fods(sheets):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
           'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
           'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2" '
           'office:mimetype="application/vnd.oasis.opendocument.spreadsheet">',
           "<office:body><office:spreadsheet>"]
    for name, rows in sheets:
        out.append('<table:table table:name="%s">' % escape(name))
        for row in rows:
            out.append("<table:table-row>" + "".join(cell(v) for v in row) + "</table:table-row>")
        out.append("</table:table>")
    out.append("</office:spreadsheet></office:body></office:document>")
    return "\n".join(out)


def workbook(target, sheets):
    with tempfile.TemporaryDirectory() as work:
        base = os.path.splitext(os.path.basename(target))[0]
        source = os.path.join(work, "book.fods")
        with open(source, "w", encoding="utf-8") as f:
            f.write(fods(sheets))
        subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + work + "/profile",
                        "--convert-to", "xls:MS Excel 97", "--outdir", work, source],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.copyfile(os.path.join(work, "book.xls"), target)
    print("wrote", target, os.path.getsize(target), "bytes")


def member(card, name, phone, discount=None, balance=None, id_number=None, address=None, kind="普通卡", password=None):
    return [card, name, id_number, phone, address, kind, discount, balance, password]


def members():
    titles = ["会员卡号", "会员姓名", "联系电话", "身份证号", "地址", "会员类型", "折扣", "卡内金额", "密码", "备注"]
    good = [titles,
            [1001, "张三", 13800000001, "110101199003071234", "北京市朝阳区建国路1号", "金卡", 8.5, 100.5, "123456", "老顾客"],
            ["A1002", "李四", "13900000002", None, None, "普通卡", None, None, None, None],
            [" 1003 ", " 王五 ", 13700000003, None, "  上海市  ", "银卡", 9, 20.456, 888, None],
            [None, "没有卡号的人", 13600000004, None, None, None, None, None, None, "跳过"],
            [None, None, None, None, None, None, None, None, None, None],
            [1004, "欧阳修", 15912345678, None, None, "金卡", 10, 50, None, None]]
    repeated = [MEMBER_TITLES,
                member(1001, "甲", 1), member(1002, "乙", 2), member(1001, "丙", 3),
                member(2001, "丁", 4), member(2001, "戊", 5), member(2001, "己", 6)]
    blanks = [MEMBER_TITLES,
              member("1005", "甲", 1), member(" 1005 ", "乙", 2),
              member(1006, "丙", 3), member("1006", "丁", 4),
              member("b7", "戊", 5), member("B7", "己", 6)]
    discounts = [MEMBER_TITLES,
                 member(3001, "甲", 1, discount=0), member(3002, "乙", 2, discount=50),
                 member(3003, "丙", 3, discount=10), member(3004, "丁", 4, discount="九折")]
    no_title = [["会员卡号", "会员姓名", "身份证号", "联系电话", "地址", "会员类型", "卡内金额", "密码"],
                [4001, "甲", None, 1, None, None, 5, None]]
    balances = [MEMBER_TITLES, member(5001, "甲", 1, balance=12), member(5002, "乙", 2, balance="一百")]
    workbook(os.path.join(HERE, "members.xls"),
             [("sheet1", good), ("重复", repeated), ("空格重复", blanks), ("折扣", discounts),
              ("缺标题", no_title), ("金额", balances)])
    workbook(os.path.join(HERE, "members_Sheet1.xls"),
             [("Sheet1", [MEMBER_TITLES, member(6001, "大写工作表", 13800006001), member(6002, "第二位", 13800006002)])])


def prices():
    good = [PRICE_TITLES,
            [101, "皮具护理", "PJHL", "皮衣", "PY", 120],
            ["A102", "皮具护理", None, "皮包", None, None],
            [103, "洗衣服务", "XYFW", "大衣", "DY", 35.5],
            [3, None, None, "没有服务项目", None, 9],
            [104, " 洗衣服务 ", None, " 西装 ", None, "45"]]
    repeated = [PRICE_TITLES, [5, "皮具护理", None, "皮衣", None, 1], [5, "皮具护理", None, "皮包", None, 2],
                [201, "皮具护理", None, "皮鞋", None, 3]]
    existing = [PRICE_TITLES, [301, "皮具护理", None, "皮衣", None, 1], [3, "皮具护理", None, "钱包", None, 20]]
    bad_price = [PRICE_TITLES, [401, "皮具护理", None, "皮衣", None, "十元"], [402, "皮具护理", None, "皮包", None, -5],
                 [403, "皮具护理", None, "皮鞋", None, 8]]
    no_code = [PRICE_TITLES, [501, "皮具护理", None, "皮衣", None, 1], [None, "皮具护理", None, "皮包", None, 2]]
    no_title = [["快捷编号", "服务项目", "服务项目拼音", "物品名称", "物品名称拼音"], [601, "皮具护理", None, "皮衣", None]]
    workbook(os.path.join(HERE, "prices.xls"),
             [("sheet1", good), ("重复", repeated), ("已存在", existing), ("价格", bad_price), ("无编号", no_code),
              ("缺标题", no_title)])


def templates():
    workbook(os.path.join(ASSETS, "会员档案.xls"), [("sheet1", [MEMBER_TITLES])])
    workbook(os.path.join(ASSETS, "服务项目.xls"), [("sheet1", [PRICE_TITLES])])


def odd_files():
    with open(os.path.join(HERE, "not_a_workbook.xls"), "w", encoding="utf-8") as f:
        f.write("会员卡号,会员姓名\n1001,张三\n")
    open(os.path.join(HERE, "empty.xls"), "w").close()


if __name__ == "__main__":
    if shutil.which("soffice") is None:
        sys.exit("soffice (LibreOffice Calc) is needed to make the workbooks")
    members()
    prices()
    templates()
    odd_files()
