#pragma once
// Seams between the program and the person at the counter: message boxes,
// questions, the clock and file dialogs. The program always goes through
// these; tests install scripted versions so whole flows run headless.

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace seams {

enum class Icon { None, Information, Warning, Error, Question };
/// OkCancelDefaultCancel: as OkCancel, but Enter answers Cancel (questions
/// before something that cannot be undone); YesNoDefaultNo: as YesNo, but
/// Enter answers No (replacing a file).
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, OkCancelDefaultCancel, YesNoDefaultNo };
enum class Answer { Ok, Cancel, Yes, No };
/// What Enter answers, that is the box's default button: Cancel for
/// OkCancelDefaultCancel, No for YesNoDefaultNo, otherwise OK or Yes.
Answer defaultAnswer(Buttons buttons);

class Prompts {
public:
    virtual ~Prompts() = default;
    /// A message box with one OK button.
    virtual void message(const QString& title, const QString& text, Icon icon) = 0;
    /// A question; closing the box counts as Cancel (or No without Cancel).
    virtual Answer ask(const QString& title, const QString& text, Buttons buttons, Icon icon) = 0;
    /// An information box titled "提示" that closes itself after 1.5 s.
    virtual void selfClosingInfo(const QString& text) = 0;
    /// Asks for one line of text, starting from initial; nothing when cancelled
    /// (a seam that cannot ask counts as cancelled).
    virtual std::optional<QString> askText(const QString& title, const QString& label, const QString& initial)
    {
        Q_UNUSED(title);
        Q_UNUSED(label);
        Q_UNUSED(initial);
        return std::nullopt;
    }
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    /// Asks for a file to write. filter uses the "label|*.EXT|label|*.EXT" form;
    /// filterIndex is 1-based in and out. Empty when cancelled.
    virtual QString saveFile(const QString& caption, const QString& defaultName, const QString& filter,
                             int* filterIndex) = 0;
    /// Asks for a file to read; empty when cancelled.
    virtual QString openFile(const QString& caption, const QString& filter) = 0;
    /// Asks for a file to read, starting in folder; empty when cancelled.
    virtual QString openFileIn(const QString& caption, const QString& filter, const QString& folder)
    {
        Q_UNUSED(folder);
        return openFile(caption, filter);
    }
    /// Asks for a folder; empty when cancelled.
    virtual QString folder(const QString& caption) = 0;
};

/// Opens a file or folder with the desktop (help documents, exports, photos).
class Shell {
public:
    virtual ~Shell() = default;
    virtual bool open(const QString& path) = 0;
};

Prompts& prompts();
Clock& clock();
FileDialogs& fileDialogs();
Shell& shell();

/// Replace a seam; returns the one it replaced. Tests use this.
std::unique_ptr<Prompts> setPrompts(std::unique_ptr<Prompts> p);
std::unique_ptr<Clock> setClock(std::unique_ptr<Clock> c);
std::unique_ptr<FileDialogs> setFileDialogs(std::unique_ptr<FileDialogs> f);
std::unique_ptr<Shell> setShell(std::unique_ptr<Shell> s);

// Short forms for the commonest boxes.
void info(const QString& text, const QString& title = QStringLiteral("提示"));
void error(const QString& text, const QString& title = QStringLiteral("提示"));
void warning(const QString& text, const QString& title = QStringLiteral("提示"));
/// A plain box captioned with the application title (failed transactions).
void plain(const QString& text);
bool okCancel(const QString& text, const QString& title = QStringLiteral("提示"));
bool yesNo(const QString& text, const QString& title = QStringLiteral("询问"));
QDateTime now();
QDate today();

}  // namespace seams
