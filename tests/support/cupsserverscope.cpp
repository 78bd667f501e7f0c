/*
 * Saves whether CUPS_SERVER was set as well as its value, because an empty variable and an absent
 * one read alike but are restored differently.
 */
#include "cupsserverscope.h"

#include <cups/cups.h>

namespace testing {

CupsServerScope::CupsServerScope(const QByteArray& server, std::unique_ptr<platform::PrintSpooler> spooler)
    : saved_(qgetenv("CUPS_SERVER")), had_(qEnvironmentVariableIsSet("CUPS_SERVER")), replacedSpooler_(spooler != nullptr)
{
    qputenv("CUPS_SERVER", server);
    cupsSetServer(server.constData());
    if (replacedSpooler_)
        previous_ = platform::setPrintSpooler(std::move(spooler));
}

CupsServerScope::~CupsServerScope()
{
    if (replacedSpooler_)
        platform::setPrintSpooler(std::move(previous_));
    if (had_)
        qputenv("CUPS_SERVER", saved_);
    else
        qunsetenv("CUPS_SERVER");
    // Null drops this thread's override, leaving libcups to its defaults again.
    cupsSetServer(nullptr);
}

}  // namespace testing
