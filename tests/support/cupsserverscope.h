#pragma once
// Points libcups at a print server for as long as it lives: this thread
// through cupsSetServer, the print system's workers (threads of their own,
// which read the setting when they first ask) through CUPS_SERVER. Given a
// spooler, it also puts that spooler in place of the program's and puts the
// earlier one back at the end.

#include "platform/print/printqueue.h"

#include <QByteArray>

#include <memory>

namespace testing {

class CupsServerScope {
public:
    explicit CupsServerScope(const QByteArray& server, std::unique_ptr<platform::PrintSpooler> spooler = nullptr);
    ~CupsServerScope();
    CupsServerScope(const CupsServerScope&) = delete;
    CupsServerScope& operator=(const CupsServerScope&) = delete;

private:
    QByteArray saved_;
    bool had_;
    bool replacedSpooler_;
    std::unique_ptr<platform::PrintSpooler> previous_;
};

}  // namespace testing
