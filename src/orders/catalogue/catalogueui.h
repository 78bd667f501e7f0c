#pragma once
// Small input behaviours of the catalogue windows: the key filters of the
// number boxes, Enter moving the focus, and the text question of the tag
// rename (replaceable so tests answer it).

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;
class QWidget;

namespace orders {

/// Which characters a box takes from the keyboard.
enum class KeyRule {
    Numeric,  ///< only Backspace, '-', '.' and digits; every other character is swallowed
    Digits,   ///< control characters, code 255 and digits
};

/// Filters typed characters (and input-method text) of a box by rule.
class CatalogueKeyFilter : public QObject {
public:
    CatalogueKeyFilter(KeyRule rule, QObject* parent);
    static bool accepts(KeyRule rule, QChar c);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyRule rule_;
};

/// Installs the key rule on a box (and the line edit of an editable combo box).
void filterKeys(QWidget* box, KeyRule rule);

/// Enter in from moves the focus to next.
void enterMovesFocus(QWidget* from, QWidget* next);
/// Enter in from presses button.
void enterPresses(QWidget* from, QAbstractButton* button);

/// Asks for one line of text; nothing when cancelled.
using TextQuestion = std::function<std::optional<QString>(const QString& title, const QString& prompt, const QString& initial)>;
std::optional<QString> askText(const QString& title, const QString& prompt, const QString& initial);
/// Replaces the question (tests); returns the one it replaced.
TextQuestion setTextQuestion(TextQuestion question);

}  // namespace orders
