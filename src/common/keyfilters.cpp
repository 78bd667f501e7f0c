#include "common/keyfilters.h"

#include "platform/helpers/numbers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QValidator>

namespace common {

namespace {

using CharTest = std::function<bool(QChar)>;

bool isEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

// Runs an action when Enter is pressed in the watched widget and swallows the key.
class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
            if (action_)
                action_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

void installEnter(QWidget* edit, std::function<void()> action)
{
    if (!edit)
        return;
    auto* filter = new EnterFilter(edit, std::move(action));
    edit->installEventFilter(filter);
    // An editable combo box passes keys through its own line edit.
    if (auto* combo = qobject_cast<QComboBox*>(edit); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(filter);
}

// Ctrl+Enter in a multi-line box: a line break typed at the cursor.
class LineBreakFilter : public QObject {
public:
    explicit LineBreakFilter(QPlainTextEdit* memo) : QObject(memo), memo_(memo) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (isEnter(key) && (key->modifiers() & Qt::ControlModifier) && !memo_->isReadOnly()) {
                memo_->insertPlainText(QStringLiteral("\n"));
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPlainTextEdit* memo_;
};

bool allAllowed(const QString& text, const CharTest& allowed)
{
    for (QChar c : text) {
        if (!allowed(c))
            return false;
    }
    return true;
}

// Guards every way text gets in without a key press: paste, drag and drop,
// and the commit of an input method all pass through the validator.
class CharValidator : public QValidator {
public:
    CharValidator(QObject* parent, CharTest allowed, bool limitWholeDigits = false)
        : QValidator(parent), allowed_(std::move(allowed)), limitWholeDigits_(limitWholeDigits)
    {
    }
    State validate(QString& input, int&) const override
    {
        if (!allAllowed(input, allowed_))
            return Invalid;
        // Amounts and quantities: no more digits before the point than a shop can mean.
        if (limitWholeDigits_ && !platform::wholeDigitsWithinLimit(input))
            return Invalid;
        return Acceptable;
    }

private:
    CharTest allowed_;
    bool limitWholeDigits_;
};

// Swallows typed characters the field does not take, and strips them from
// the text an input method commits (Chinese characters never get in).
class CharFilter : public QObject {
public:
    CharFilter(QObject* parent, CharTest allowed) : QObject(parent), allowed_(std::move(allowed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            // Control keys (Backspace, Enter, Ctrl+C/V/X/Z…) keep their meaning;
            // what they insert is checked by the validator.
            if (text.isEmpty() || text.at(0).unicode() < 32 || text.at(0).unicode() == 127)
                return false;
            return !allAllowed(text, allowed_);
        }
        if (event->type() == QEvent::InputMethod) {
            auto* im = static_cast<QInputMethodEvent*>(event);
            if (im->preeditString().isEmpty() && allAllowed(im->commitString(), allowed_))
                return false;
            QString kept;
            for (QChar c : im->commitString()) {
                if (allowed_(c))
                    kept += c;
            }
            // No composition is shown in the field; only allowed characters are committed.
            QInputMethodEvent filtered;
            filtered.setCommitString(kept);
            QCoreApplication::sendEvent(watched, &filtered);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CharTest allowed_;
};

void installChars(QLineEdit* edit, const CharTest& allowed, bool limitWholeDigits = false)
{
    if (!edit)
        return;
    edit->installEventFilter(new CharFilter(edit, allowed));
    edit->setValidator(new CharValidator(edit, allowed, limitWholeDigits));
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

namespace {

bool readOnlyGrid(const QObject* watched)
{
    const auto* view = qobject_cast<const QAbstractItemView*>(watched);
    return view && view->editTriggers() == QAbstractItemView::NoEditTriggers;
}

const char* const kClosesOnEsc = "closesOnEsc";

// The window Esc closes from this widget: its MDI frame, or its top-level
// window when that is marked; none for the rest.
QWidget* windowClosedByEsc(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w))
            return frame;
        if (w->isWindow())
            return w->property(kClosesOnEsc).toBool() ? w : nullptr;
    }
    return nullptr;
}

// What EscapeFirst attached to a window.
class EscapeHook : public QObject {
public:
    EscapeHook(QObject* parent, std::function<bool()> handled) : QObject(parent), handled_(std::move(handled)) {}
    bool handled() const { return handled_ && handled_(); }

private:
    std::function<bool()> handled_;
};

// True when a widget from the focused one up to its window spent the Esc.
bool escapeTakenInside(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        for (const QObject* child : w->children())
            if (const auto* hook = dynamic_cast<const EscapeHook*>(child); hook && hook->handled())
                return true;
    return false;
}

// Reads a view's state, which QAbstractItemView keeps to itself and its heirs.
struct ViewState : QAbstractItemView {
    static bool editing(const QAbstractItemView* view)
    {
        return (view->*(&ViewState::state))() == QAbstractItemView::EditingState;
    }
};

// True inside the editor a grid opened on its current cell (not a widget
// the grid shows for good, such as a title row's boxes).
bool insideCellEditor(QWidget* widget)
{
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget* viewport = w->parentWidget();
        auto* view = viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
        if (!view || view->viewport() != viewport)
            continue;
        return ViewState::editing(view) && view->indexWidget(view->currentIndex()) == w;
    }
    return false;
}

class CounterKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->hasFocus())
            return false;
        if (isEnter(key)) {
            auto* button = qobject_cast<QAbstractButton*>(watched);
            if (button && (qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button))
                && button->isEnabled()) {
                button->click();
                return true;
            }
            return false;
        }
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && readOnlyGrid(watched)) {
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            QWidget* next = forward ? widget->nextInFocusChain() : widget->previousInFocusChain();
            // Skip what cannot take the focus by Tab (labels, hidden controls).
            while (next && next != widget && (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisible() || !next->isEnabled()))
                next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
            if (next && next != widget)
                next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        if (key->key() == Qt::Key_Escape && !insideCellEditor(widget)) {
            if (escapeTakenInside(widget))
                return true;
            if (QWidget* window = windowClosedByEsc(widget)) {
                window->close();
                return true;
            }
        }
        return false;
    }
};

}  // namespace

void installCounterKeys(QObject* application)
{
    static const char* const kInstalled = "counterKeysInstalled";
    if (!application || application->property(kInstalled).toBool())
        return;
    application->setProperty(kInstalled, true);
    application->installEventFilter(new CounterKeys(application));
}

void EscapeFirst(QWidget* window, std::function<bool()> handled)
{
    if (window)
        new EscapeHook(window, std::move(handled));
}

namespace {

// Enter or Down in a filter box: into the list, on a row.
class FilterToList : public QObject {
public:
    FilterToList(QObject* parent, QAbstractItemView* list) : QObject(parent), list_(list) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !list_ || !list_->isVisible())
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!isEnter(key) && key->key() != Qt::Key_Down)
            return QObject::eventFilter(watched, event);
        list_->setFocus(Qt::OtherFocusReason);
        QAbstractItemModel* model = list_->model();
        if (model && !list_->currentIndex().isValid() && model->rowCount() > 0) {
            // The first column the list shows (a grid may hide its first ones).
            int column = 0;
            if (const auto* table = qobject_cast<QTableView*>(list_.data()))
                while (column + 1 < model->columnCount() && table->isColumnHidden(column))
                    ++column;
            list_->setCurrentIndex(model->index(0, column));
        }
        return true;
    }

private:
    QPointer<QAbstractItemView> list_;
};

}  // namespace

namespace {

// A search box that starts afresh whenever the operator goes into it.
class EmptyOnEntry : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // The window coming back from a message box or a menu is no entering.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                static_cast<QLineEdit*>(watched)->clear();
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void EmptiedOnEntering(QLineEdit* box)
{
    if (box)
        box->installEventFilter(new EmptyOnEntry(box));
}

void FilterLeadsToList(QWidget* filter, QAbstractItemView* list)
{
    if (filter && list)
        filter->installEventFilter(new FilterToList(filter, list));
}

void EnterChoosesRow(QAbstractItemView* list, std::function<void(int row)> choose)
{
    QPointer<QAbstractItemView> view(list);
    installEnter(list, [view, choose] {
        if (!view || !choose)
            return;
        const QModelIndex current = view->currentIndex();
        if (current.isValid())
            choose(current.row());
    });
}

void closeOnEsc(QWidget* window)
{
    if (window)
        window->setProperty(kClosesOnEsc, true);
}

void EnterMovesFocus(QWidget* edit, QWidget* next)
{
    QPointer<QWidget> target(next);
    installEnter(edit, [target] {
        if (target)
            target->setFocus(Qt::TabFocusReason);
    });
}

void EnterClicks(QWidget* edit, QAbstractButton* button)
{
    QPointer<QAbstractButton> target(button);
    installEnter(edit, [target] {
        if (target && target->isEnabled())
            target->click();
    });
}

void EnterRuns(QWidget* edit, std::function<void()> action) { installEnter(edit, std::move(action)); }

void CtrlEnterBreaksLine(QPlainTextEdit* memo)
{
    if (!memo)
        return;
    // Installed last, this filter sees the key before the Enter filters.
    memo->installEventFilter(new LineBreakFilter(memo));
}

void NoInlineCompletion(QComboBox* box) { box->setCompleter(nullptr); }

bool numericCharAllowed(QChar c)
{
    return isAsciiDigit(c) || c == QLatin1Char('-') || c == QLatin1Char('.');
}

bool digitsCharAllowed(QChar c) { return isAsciiDigit(c); }

bool decimalCharAllowed(QChar c, bool allowMinus)
{
    return isAsciiDigit(c) || c == QLatin1Char('.') || (allowMinus && c == QLatin1Char('-'));
}

void NumericKeyFilter(QLineEdit* edit) { installChars(edit, numericCharAllowed, true); }

void DigitsKeyFilter(QLineEdit* edit) { installChars(edit, digitsCharAllowed); }

void DecimalKeyFilter(QLineEdit* edit, bool allowMinus)
{
    installChars(edit, [allowMinus](QChar c) { return decimalCharAllowed(c, allowMinus); }, true);
}

}  // namespace common
