/*
 * Puts message boxes, questions, the clock, file dialogs and desktop opening behind four
 * replaceable objects. Each lives in its own slot, a function-local static that is filled with the
 * Qt or system version on first use. The accessors dereference the slot on each call, and the
 * short forms at the end go through the accessors, so a replacement takes effect from the next
 * call. A slot must therefore hold an object whenever its accessor is called.
 */
#include "platform/helpers/seams.h"

#include "platform/helpers/config.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace seams {

namespace {

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    // Icon::None ends here, as would a value outside the enum.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton toQt(Answer answer)
{
    switch (answer) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

// Call this once the box has its buttons: button() gives null for one that is not there, and that
// one is skipped.
void nameButtons(QMessageBox& box)
{
    const QList<QPair<QMessageBox::StandardButton, QString>> names = {
        {QMessageBox::Ok, QStringLiteral("确定")},
        {QMessageBox::Cancel, QStringLiteral("取消")},
        {QMessageBox::Yes, QStringLiteral("是")},
        {QMessageBox::No, QStringLiteral("否")},
    };
    for (const auto& n : names) {
        if (QAbstractButton* b = box.button(n.first))
            b->setText(n.second);
    }
}

class QtPrompts : public Prompts {
public:
    void message(const QString& title, const QString& text, Icon icon) override
    {
        QMessageBox box(toQt(icon), title, text, QMessageBox::Ok, QApplication::activeWindow());
        nameButtons(box);
        box.exec();
    }

    Answer ask(const QString& title, const QString& text, Buttons buttons, Icon icon) override
    {
        // Starts without buttons because the set depends on the switch below.
        QMessageBox box(toQt(icon), title, text, QMessageBox::NoButton, QApplication::activeWindow());
        switch (buttons) {
        case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        // The two variants show the same buttons; they differ only in what defaultAnswer picks for
        // Enter.
        case Buttons::OkCancel:
        case Buttons::OkCancelDefaultCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case Buttons::YesNo:
        case Buttons::YesNoDefaultNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        // Has to follow setStandardButtons, since the default is looked up among the buttons
        // already in the box.
        box.setDefaultButton(toQt(defaultAnswer(buttons)));
        nameButtons(box);
        switch (box.exec()) {
        case QMessageBox::Ok: return Answer::Ok;
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        // Whatever is not Ok, Yes or No counts as a refusal: No for the two sets without a Cancel
        // button, otherwise Cancel.
        default:
            return buttons == Buttons::YesNo || buttons == Buttons::YesNoDefaultNo ? Answer::No : Answer::Cancel;
        }
    }

    void selfClosingInfo(const QString& text) override
    {
        QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), text, QMessageBox::Ok,
                        QApplication::activeWindow());
        nameButtons(box);
        // Closes only this box, whatever else is titled "提示".
        QPointer<QMessageBox> guard(&box);
        // Started before exec(), which blocks; the box's own event loop then fires the timer. With
        // the box as context, a shot still pending when the operator presses OK early is dropped
        // along with the box.
        QTimer::singleShot(1500, &box, [guard] {
            if (guard)
                guard->accept();
        });
        box.exec();
    }

    std::optional<QString> askText(const QString& title, const QString& label, const QString& initial) override
    {
        QInputDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(title);
        dialog.setLabelText(label);
        dialog.setTextValue(initial);
        dialog.setOkButtonText(QStringLiteral("确定"));
        dialog.setCancelButtonText(QStringLiteral("取消"));
        // Only a cancelled dialog gives nullopt. Accepting an empty field gives an empty string,
        // so callers can tell the two apart.
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    }
};

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// "文本|*.TXT|CSV|*.CSV" becomes "文本 (*.TXT);;CSV (*.CSV)".
QStringList qtFilters(const QString& filter)
{
    QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Takes label and pattern in pairs and drops a label left without a pattern. Qt separates
    // patterns by spaces, so "*.JPG;*.BMP" becomes "*.JPG *.BMP".
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')));
    return out;
}

class QtFileDialogs : public FileDialogs {
public:
    QString saveFile(const QString& caption, const QString& defaultName, const QString& filter, int* filterIndex) override
    {
        const QStringList filters = qtFilters(filter);
        // The index counts from 1, so 2 preselects filters[1]. A null pointer means the first
        // filter, and an index out of range gives an empty string, which preselects none.
        QString selected = filters.value(filterIndex ? *filterIndex - 1 : 0);
        // The dialog does not ask before an existing file is chosen, so a question about replacing
        // it is up to the caller.
        const QString name = QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, defaultName,
                                                          filters.join(QStringLiteral(";;")), &selected,
                                                          QFileDialog::DontConfirmOverwrite);
        // Cancelling leaves the caller's index as it was. A selected filter that is not in the
        // list gives 0.
        if (filterIndex && !name.isEmpty())
            *filterIndex = filters.indexOf(selected) + 1;
        return name;
    }

    QString openFile(const QString& caption, const QString& filter) override
    {
        return openFileIn(caption, filter, QString());
    }

    QString openFileIn(const QString& caption, const QString& filter, const QString& folder) override
    {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder,
                                            qtFilters(filter).join(QStringLiteral(";;")));
    }

    QString folder(const QString& caption) override
    {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption);
    }
};

class DesktopShell : public Shell {
public:
    // fromLocalFile keeps characters such as # or ? as part of the path instead of reading them as
    // URL syntax.
    bool open(const QString& path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
};

// Returns the owning pointer itself by reference, so that setPrompts can swap the object. The
// other three slots work the same way.
std::unique_ptr<Prompts>& promptsSlot()
{
    static std::unique_ptr<Prompts> p = std::make_unique<QtPrompts>();
    return p;
}
std::unique_ptr<Clock>& clockSlot()
{
    static std::unique_ptr<Clock> c = std::make_unique<SystemClock>();
    return c;
}
std::unique_ptr<FileDialogs>& dialogsSlot()
{
    static std::unique_ptr<FileDialogs> f = std::make_unique<QtFileDialogs>();
    return f;
}
std::unique_ptr<Shell>& shellSlot()
{
    static std::unique_ptr<Shell> s = std::make_unique<DesktopShell>();
    return s;
}

}  // namespace

// QtPrompts::ask makes this the default button, so each answer must be one of the buttons that ask
// shows for the same set.
Answer defaultAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::OkCancelDefaultCancel: return Answer::Cancel;
    case Buttons::YesNoDefaultNo: return Answer::No;
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Answer::Yes;
    case Buttons::Ok:
    case Buttons::OkCancel: break;
    }
    return Answer::Ok;
}

// The reference is good only while the object stays alive; fetch it anew after a replacement
// instead of keeping it.
Prompts& prompts() { return *promptsSlot(); }
Clock& clock() { return *clockSlot(); }
FileDialogs& fileDialogs() { return *dialogsSlot(); }
Shell& shell() { return *shellSlot(); }

// The first call still creates the Qt version and hands it back, so passing the result in again
// restores it. Dropping the result destroys the replaced object.
std::unique_ptr<Prompts> setPrompts(std::unique_ptr<Prompts> p) { return std::exchange(promptsSlot(), std::move(p)); }
std::unique_ptr<Clock> setClock(std::unique_ptr<Clock> c) { return std::exchange(clockSlot(), std::move(c)); }
std::unique_ptr<FileDialogs> setFileDialogs(std::unique_ptr<FileDialogs> f) { return std::exchange(dialogsSlot(), std::move(f)); }
std::unique_ptr<Shell> setShell(std::unique_ptr<Shell> s) { return std::exchange(shellSlot(), std::move(s)); }

// Text comes first here but title first in message(), and both are strings, so a swap would
// compile unnoticed.
void info(const QString& text, const QString& title) { prompts().message(title, text, Icon::Information); }
void error(const QString& text, const QString& title) { prompts().message(title, text, Icon::Error); }
void warning(const QString& text, const QString& title) { prompts().message(title, text, Icon::Warning); }
void plain(const QString& text) { prompts().message(platform::kAppTitle, text, Icon::None); }

// Closing the box counts as false. Enter answers OK here; a question where Enter should refuse
// needs prompts().ask with OkCancelDefaultCancel.
bool okCancel(const QString& text, const QString& title)
{
    return prompts().ask(title, text, Buttons::OkCancel, Icon::Question) == Answer::Ok;
}

// False for No and for closing the box; Enter answers Yes.
bool yesNo(const QString& text, const QString& title)
{
    return prompts().ask(title, text, Buttons::YesNo, Icon::Question) == Answer::Yes;
}

QDateTime now() { return clock().now(); }
// Reads the clock anew, so a now() and a today() taken around midnight can differ by a day. Derive
// both from one now() where they must agree.
QDate today() { return clock().now().date(); }

}  // namespace seams
