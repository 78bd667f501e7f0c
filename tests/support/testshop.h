#pragma once
// A fresh program folder with the shipped database, and scripted seams, for
// one test. Tests read like the operator's story: set up the shop, script
// the answers, run the window or the logic, check the rows and the boxes.

#include "keepshots.h"  // keepGrab and keepPdf, at hand in every test
#include "platform/database/database.h"
#include "platform/helpers/seams.h"

#include <QDateTime>
#include <QList>
#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace testing {

class ScriptedPaymentDialogs;

/// One message box or question that was shown.
struct Shown {
    QString kind;  ///< "message", "ask", "selfclosing" or "askText"
    QString title;
    QString text;
    seams::Icon icon = seams::Icon::None;
    QString initial;  ///< the starting text of an askText question
};

class ScriptedPrompts : public seams::Prompts {
public:
    void message(const QString& title, const QString& text, seams::Icon icon) override;
    seams::Answer ask(const QString& title, const QString& text, seams::Buttons buttons, seams::Icon icon) override;
    void selfClosingInfo(const QString& text) override;
    std::optional<QString> askText(const QString& title, const QString& label, const QString& initial) override;

    /// Answers for the next questions, in order. When none is queued the
    /// question gets defaultAnswer.
    QQueue<seams::Answer> answers;
    seams::Answer defaultAnswer = seams::Answer::Ok;
    /// Answers for the next text questions, in order; an empty queue (or a
    /// queued nullopt) counts as Cancel.
    QQueue<std::optional<QString>> textAnswers;
    QList<Shown> shown;

    QStringList texts() const;
    bool sawText(const QString& text) const;
    void clear() { shown.clear(); }
};

class FixedClock : public seams::Clock {
public:
    QDateTime now() const override { return current; }
    QDateTime current = QDateTime(QDate(2026, 12, 16), QTime(9, 5, 3));
};

class ScriptedFileDialogs : public seams::FileDialogs {
public:
    QString saveFile(const QString& caption, const QString& defaultName, const QString& filter, int* filterIndex) override;
    QString openFile(const QString& caption, const QString& filter) override;
    QString folder(const QString& caption) override;

    struct Choice {
        QString path;
        int filterIndex = 1;
    };
    QQueue<Choice> choices;
    QStringList askedFilters;
    QStringList askedDefaults;
};

class RecordingShell : public seams::Shell {
public:
    bool open(const QString& path) override
    {
        opened << path;
        return opens;
    }
    QStringList opened;
    /// What the desktop answers: false when no program opens the file.
    bool opens = true;
};

class TestShop {
public:
    /// Copies the shipped program folder into a new temporary folder, points
    /// the program at it and installs scripted seams. openDatabase: also
    /// open the connection as the data module does.
    explicit TestShop(bool openDatabase = true);
    ~TestShop();

    QString folder() const { return dir_.path(); }
    QString path(const QString& relative) const;
    platform::Database& db();
    void closeDatabase();
    void reopenDatabase();

    ScriptedPrompts& prompts() { return *prompts_; }
    FixedClock& clock() { return *clock_; }
    ScriptedFileDialogs& files() { return *files_; }
    RecordingShell& shell() { return *shell_; }
    /// The card password, switches, top-up and change windows of payments.
    ScriptedPaymentDialogs& payments() { return *payments_; }

    /// Writes a key of myini.ini.
    void setSetting(const QString& key, const QString& value);
    QString setting(const QString& key, const QString& def = QString()) const;

    /// The shipped program folder (template of every test shop).
    static QString shippedFolder();

private:
    QTemporaryDir dir_;
    ScriptedPrompts* prompts_;
    FixedClock* clock_;
    ScriptedFileDialogs* files_;
    RecordingShell* shell_;
    ScriptedPaymentDialogs* payments_;
};

/// Copies a folder tree.
bool copyTree(const QString& from, const QString& to);

/// SHA-256 of a file's bytes with its write-ahead log beside it, if any (empty when
/// neither can be read): the file, or the database in it, was not written.
QByteArray fileHash(const QString& path);

/// The journal mode of the database file at path ("wal", "delete", ...), read
/// through a read-only connection of the library alone (as from a read-only
/// medium); empty when it cannot be read.
QString journalModeOf(const QString& path, int pageSize = platform::Database::kCipherPageSize);

}  // namespace testing
