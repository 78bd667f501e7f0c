/*
 * Provides keyboard behaviour for input boxes through event filters, and a replaceable question
 * for one line of text. filterKeys, enterMovesFocus and enterPresses each create a filter object
 * owned by the box and attach it through installOn. askText goes through a function kept for the
 * whole process, which setTextQuestion can swap.
 */
#include "orders/catalogue/catalogueui.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace orders {

namespace {

/// Reacts to Enter (either key, any modifiers) in a box.
class EnterFilter : public QObject {
public:
    // The parent is the watched box, so the filter is deleted together with it.
    EnterFilter(std::function<void()> action, QObject* parent) : QObject(parent), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                action_();
                // Enter is swallowed after the action, so it does not also press a dialog's
                // default button.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

void installOn(QWidget* box, QObject* filter)
{
    box->installEventFilter(filter);
    // In an editable combo the keys arrive at the inner line edit, so the filter has to watch that
    // as well.
    if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(filter);
}

std::optional<QString> dialogQuestion(const QString& title, const QString& prompt, const QString& initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, title, prompt, QLineEdit::Normal, initial, &ok);
    // Cancelling gives no value, while confirming an empty line gives an empty string; callers can
    // tell the two apart.
    if (!ok)
        return std::nullopt;
    return text;
}

TextQuestion& question()
{
    static TextQuestion q = dialogQuestion;
    return q;
}

}  // namespace

CatalogueKeyFilter::CatalogueKeyFilter(KeyRule rule, QObject* parent) : QObject(parent), rule_(rule) {}

// Judges single characters, not the whole text, so "1-2.." passes as Numeric. A '-' (45) passes
// Numeric but not Digits, a tab (9) passes Digits but not Numeric, and 'a' (97) passes neither.
bool CatalogueKeyFilter::accepts(KeyRule rule, QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return true;
    if (rule == KeyRule::Numeric)
        return u == 8 || u == '-' || u == '.';
    return u < 32 || u == 255;
}

bool CatalogueKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Backspace)
            return false;
        // Keys without text, such as the arrows, give the loop nothing to refuse and go through.
        const QString text = key->text();
        for (QChar c : text) {
            if (!accepts(rule_, c))
                return true;
        }
    } else if (event->type() == QEvent::InputMethod) {
        auto* im = static_cast<QInputMethodEvent*>(event);
        for (QChar c : im->commitString()) {
            if (!accepts(rule_, c)) {
                // Drop the composed text but let the box end its composition.
                QInputMethodEvent empty;
                // This event passes through the same filter again, but its commit string is empty,
                // so nothing is refused and the recursion ends there.
                QCoreApplication::sendEvent(watched, &empty);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void filterKeys(QWidget* box, KeyRule rule)
{
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    installOn(box, new CatalogueKeyFilter(rule, box));
}

// next is held as a plain pointer and must live as long as from can receive keys.
void enterMovesFocus(QWidget* from, QWidget* next)
{
    installOn(from, new EnterFilter([next] { next->setFocus(Qt::OtherFocusReason); }, from));
}

void enterPresses(QWidget* from, QAbstractButton* button)
{
    // click does nothing on a disabled button, yet Enter is still swallowed.
    installOn(from, new EnterFilter([button] { button->click(); }, from));
}

std::optional<QString> askText(const QString& title, const QString& prompt, const QString& initial)
{
    return question()(title, prompt, initial);
}

TextQuestion setTextQuestion(TextQuestion q)
{
    TextQuestion old = std::move(question());
    // An empty function brings back the built-in dialog, so askText has something to call. Passing
    // the returned function in again restores the earlier state.
    question() = q ? std::move(q) : TextQuestion(dialogQuestion);
    return old;
}

}  // namespace orders
