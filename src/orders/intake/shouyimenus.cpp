// 收件, camera and menus: the live picture, more photos of a line, the
// grid's pop-up menu and the reprint and re-photo menu button.

#include "orders/intake/shouyifrm.h"

#include "orders/intake/garmentphotos.h"
#include "orders/intake/intakereceipt.h"
#include "orders/intake/rephotolist.h"
#include "orders/intake/shouyiparts.h"
#include "platform/database/database.h"
#include "platform/helpers/camera.h"

#include <QMenu>
#include <QTableView>
#include <QToolButton>

namespace orders {

using namespace intakescreen;

void Tshouyi::buildCameraPreview()
{
    VideoWindow1 = nullptr;
    try {
        VideoWindow1 = platform::camera().createPreview(this);
    } catch (...) {
    }
    if (!VideoWindow1) {
        // A camera that cannot even make its picture: a black box in its place.
        VideoWindow1 = new QWidget(this);
        VideoWindow1->setStyleSheet(QStringLiteral("background: black;"));
    }
    VideoWindow1->setObjectName(QStringLiteral("VideoWindow1"));
    VideoWindow1->setGeometry(1061, 4, 220, 235);
    VideoWindow1->setToolTip(QStringLiteral(
        "请您先把摄像头正确安装到电脑上，然后再打开软件，软件需要识别摄像头，先打开软件后安装摄像头无法显示图像！"
        "“添加到收件单”的同时自动拍照。"));
}

void Tshouyi::startCameraPreview()
{
    try {
        platform::camera().startPreview();
    } catch (...) {
        // No camera, or one that will not start: the picture stays black.
    }
}

void Tshouyi::stopCamera()
{
    try {
        platform::camera().stop();
    } catch (...) {
    }
}

void Tshouyi::takeMorePhotos()
{
    const int row = currentLine();
    if (row < 0 || row >= lines_.rowCount())
        return;
    const IntakeLine& line = lines_.line(row);
    QStringList taken;
    for (const IntakeLine& l : lines_.usedLines())
        taken << l.photo;
    const std::optional<QString> folder = TakeAnotherPhoto(line.photo, !line.isFree(), taken);
    if (folder) {
        lines_.setPhoto(row, *folder);
        model_->rowChanged(row);
    }
}

void Tshouyi::buildGridMenu()
{
    gridMenu = new QMenu(this);
    gridMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* del = gridMenu->addAction(QStringLiteral("删除当前行"));
    del->setObjectName(QStringLiteral("deleteCurrentRow"));
    connect(del, &QAction::triggered, this, &Tshouyi::deleteCurrentLine);
    gridMenu->addSeparator();
    QAction* photos = gridMenu->addAction(QStringLiteral("拍多张照片"));
    photos->setObjectName(QStringLiteral("morePhotos"));
    connect(photos, &QAction::triggered, this, &Tshouyi::takeMorePhotos);
}

void Tshouyi::buildReprintMenu()
{
    RzMenuButton1->setPopupMode(QToolButton::InstantPopup);
    auto* reprintMenu = new QMenu(RzMenuButton1);
    reprintMenu->setObjectName(QStringLiteral("PopupMenu2"));
    QAction* reprint = reprintMenu->addAction(QStringLiteral("补打印小票"));
    reprint->setObjectName(QStringLiteral("N2"));
    connect(reprint, &QAction::triggered, this, [] { ReprintIntakeReceipt(); });
    QAction* rephoto = reprintMenu->addAction(QStringLiteral("补拍照片"));
    rephoto->setObjectName(QStringLiteral("N3"));
    connect(rephoto, &QAction::triggered, this, [this] {
        // The saved items of a ticket, over the line grid, for photographing again.
        if (!rephotoList_) {
            rephotoList_ = new RephotoList(this);
            rephotoList_->setGeometry(150, 90, 900, 400);
            rephotoList_->hide();
        }
        rephotoList_->raise();
        rephotoList_->askAndShow();
    });
    RzMenuButton1->setMenu(reprintMenu);
}

}  // namespace orders
