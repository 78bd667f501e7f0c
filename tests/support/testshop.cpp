/*
 * Gives a test a private copy of the shipped program folder and replaces the program's dialogs,
 * clock and shell with scripted ones. TestShop copies the folder, points LAUNDRY_HOME at it,
 * installs the scripted objects and then, if asked, opens the database. The scripted prompts and
 * file dialogs answer from queues that the test fills beforehand. Two helpers look at a database
 * file without the program's own connection, for its hash or its journal mode.
 */
#include "testshop.h"

#include "paymentscript.h"

#include "platform/files/inifile.h"
#include "platform/files/paths.h"
#include "platform/helpers/config.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

#include <sqlcipher/sqlite3.h>

namespace testing {

void ScriptedPrompts::message(const QString& title, const QString& text, seams::Icon icon)
{
    shown << Shown{QStringLiteral("message"), title, text, icon};
}

// The offered buttons are ignored, so a scripted answer is returned even if the real box would not
// offer it.
seams::Answer ScriptedPrompts::ask(const QString& title, const QString& text, seams::Buttons, seams::Icon icon)
{
    shown << Shown{QStringLiteral("ask"), title, text, icon};
    return answers.isEmpty() ? defaultAnswer : answers.dequeue();
}

void ScriptedPrompts::selfClosingInfo(const QString& text)
{
    shown << Shown{QStringLiteral("selfclosing"), QStringLiteral("提示"), text, seams::Icon::Information};
}

std::optional<QString> ScriptedPrompts::askText(const QString& title, const QString& label, const QString& initial)
{
    shown << Shown{QStringLiteral("askText"), title, label, seams::Icon::None, initial};
    return textAnswers.isEmpty() ? std::nullopt : textAnswers.dequeue();
}

QStringList ScriptedPrompts::texts() const
{
    QStringList out;
    for (const Shown& s : shown)
        out << s.text;
    return out;
}

bool ScriptedPrompts::sawText(const QString& text) const { return texts().contains(text); }

// One queue of choices serves saveFile, openFile and folder, so a test must queue them in the
// order the dialogs come up. An empty queue gives an empty path and leaves filterIndex as it was.
QString ScriptedFileDialogs::saveFile(const QString&, const QString& defaultName, const QString& filter, int* filterIndex)
{
    askedFilters << filter;
    askedDefaults << defaultName;
    if (choices.isEmpty())
        return {};
    const Choice c = choices.dequeue();
    if (filterIndex)
        *filterIndex = c.filterIndex;
    return c.path;
}

QString ScriptedFileDialogs::openFile(const QString&, const QString& filter)
{
    askedFilters << filter;
    return choices.isEmpty() ? QString() : choices.dequeue().path;
}

QString ScriptedFileDialogs::folder(const QString&) { return choices.isEmpty() ? QString() : choices.dequeue().path; }

// QFile::copy does not overwrite, so a file already present at the target makes this return false,
// with what was copied before left in place. Folders are listed too, so that empty ones are
// copied.
bool copyTree(const QString& from, const QString& to)
{
    QDir source(from);
    if (!source.exists())
        return false;
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString item = it.next();
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(item);
        if (QFileInfo(item).isDir()) {
            QDir().mkpath(target);
        } else {
            QDir().mkpath(QFileInfo(target).path());
            if (!QFile::copy(item, target))
                return false;
        }
    }
    return true;
}

QString TestShop::shippedFolder()
{
    const QString fromEnv = qEnvironmentVariable("LAUNDRY_SHIPPED_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(LAUNDRY_SHIPPED_DEFAULT) : fromEnv;
}

TestShop::TestShop(bool openDatabase)
{
    if (!dir_.isValid() || !copyTree(shippedFolder(), dir_.path()))
        throw std::runtime_error("cannot make the test program folder");
    qputenv("LAUNDRY_HOME", QFile::encodeName(dir_.path()));
    auto prompts = std::make_unique<ScriptedPrompts>();
    auto clock = std::make_unique<FixedClock>();
    auto files = std::make_unique<ScriptedFileDialogs>();
    auto shell = std::make_unique<RecordingShell>();
    // Taken before the moves below, which leave the unique_ptrs null. Ownership goes to the seams;
    // the accessors use these borrowed pointers.
    prompts_ = prompts.get();
    clock_ = clock.get();
    files_ = files.get();
    shell_ = shell.get();
    seams::setPrompts(std::move(prompts));
    seams::setClock(std::move(clock));
    seams::setFileDialogs(std::move(files));
    seams::setShell(std::move(shell));
    auto payments = std::make_unique<ScriptedPaymentDialogs>();
    payments_ = payments.get();
    members::setPaymentDialogs(std::move(payments));
    if (openDatabase)
        reopenDatabase();
}

TestShop::~TestShop()
{
    // The database must be closed while its folder still exists: dir_ deletes the folder when the
    // members are destroyed, after this body.
    closeDatabase();
    qunsetenv("LAUNDRY_HOME");
}

QString TestShop::path(const QString& relative) const { return dir_.path() + QLatin1Char('/') + relative; }

platform::Database& TestShop::db() { return platform::db(); }

void TestShop::closeDatabase() { platform::setDb(nullptr); }

void TestShop::reopenDatabase()
{
    platform::setDb(platform::Database::open(platform::databasePath(), platform::databasePassword()));
}

void TestShop::setSetting(const QString& key, const QString& value) { platform::Settings::write(key, value); }

QString TestShop::setting(const QString& key, const QString& def) const { return platform::Settings::read(key, def); }

QByteArray fileHash(const QString& path)
{
    // A database's saves wait in its write-ahead log until they are written
    // back: what it holds is the file and its log together.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Tells an empty file from an unreadable one: an empty file still gives the 32-byte hash of no
    // data, while an empty result means that neither part could be opened.
    bool any = false;
    for (const QString& part : {path, path + QStringLiteral("-wal")}) {
        QFile f(part);
        if (f.open(QIODevice::ReadOnly)) {
            hash.addData(f.readAll());
            any = true;
        }
    }
    return any ? hash.result() : QByteArray();
}

QString journalModeOf(const QString& path, int pageSize)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray key = platform::databasePassword().toUtf8();
    // The key must be set before the first read, and the page size after the key but still before
    // that read, or the pages cannot be decrypted.
    sqlite3_key(h, key.constData(), key.size());
    const QByteArray pragma = "PRAGMA cipher_page_size = " + QByteArray::number(pageSize);
    sqlite3_exec(h, pragma.constData(), nullptr, nullptr, nullptr);
    QString mode;
    sqlite3_stmt* st = nullptr;
    // The count forces a read of the encrypted pages, so a wrong key or page size fails here and
    // mode stays empty.
    if (sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(h, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close_v2(h);
    return mode;
}

}  // namespace testing
