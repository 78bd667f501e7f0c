#pragma once
// Tgongzuobiao: what a sheet name is, with a picture of the lower left corner
// of a worksheet and its sheet tab. Shared by the two Excel imports.

#include <QDialog>

class QLabel;

namespace common {

/// The picture: rows 18 to 30 of a worksheet, the sheet tabs below them and
/// a red arrow at the tab "sheet1". Drawn at 330 x 266 and stretched to the frame.
class SheetTabPicture : public QWidget {
    Q_OBJECT
public:
    explicit SheetTabPicture(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {330, 266}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

class Tgongzuobiao : public QDialog {
    Q_OBJECT
public:
    explicit Tgongzuobiao(QWidget* parent = nullptr);

    QLabel* Label1;
    SheetTabPicture* Image1;
};

/// Shows the sheet-name help modally: the one made at start, else a new one.
void showSheetNameHelp(QWidget* parent);

}  // namespace common
