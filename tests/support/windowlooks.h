#pragma once
// What an operator would see wrong in a shown window, for the tests that
// promise a window looks right: captions cut short, grid columns whose title
// is cut or that lie out of sight, a picture with nothing drawn. The window
// is checked in the counter's own look (style, font, style sheet).
//
//   testing::CounterLook look;
//   window.show();
//   QCOMPARE(testing::cutCaptions(&window), QStringList());

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>

class QHeaderView;
class QImage;
class QTableView;
class QWidget;

namespace testing {

/// The counter's look (app::applySkin) while it lives; the application's
/// look comes back afterwards.
class CounterLook {
public:
    CounterLook();
    ~CounterLook();
    CounterLook(const CounterLook&) = delete;
    CounterLook& operator=(const CounterLook&) = delete;

private:
    QString styleName_;
    QFont font_;
    QString sheet_;
};

/// Shown buttons, check and radio boxes, labels and group box titles of
/// window whose caption needs more room than they have (a push button's
/// caption: inside its frame and padding), as "name caption (needs n, has m)".
QStringList cutCaptions(QWidget* window);
/// A title too wide for its section of a header, as "title (needs n, has m)";
/// empty when it shows whole or the section is out of sight.
QString cutTitle(const QHeaderView* header, int section, const QString& title);
/// Shown columns of a grid whose title is cut or that lie outside what the
/// grid shows without scrolling, as "title (needs n, has m)" or "title outside".
/// titleRow gives a column's title for a grid that draws its titles in a row
/// of its own, in the grid's font; without it the header's titles count.
QStringList hiddenColumns(QTableView* grid, const std::function<QString(int)>& titleRow = {});
/// True when a picture shows no more than two colours: nothing drawn on it.
bool looksBlank(const QImage& picture);

}  // namespace testing
