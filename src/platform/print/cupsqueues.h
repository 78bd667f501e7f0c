#pragma once
// Reading a queue out of libcups's list of destinations. Apart from the
// spooler so that tests can hand it a list of destinations made up with
// cupsAddDest and cupsAddOption, without a print server.

#include <QList>
#include <QString>

#include <cups/cups.h>

#include <optional>

namespace platform {

struct PrintQueue;  // platform/print/printqueue.h

/// The queue named name (empty: the destination marked default) among the
/// count destinations; nothing when the list has none such.
std::optional<PrintQueue> findCupsQueue(const QString& name, int count, const cups_dest_t* dests);

/// Every queue among the count destinations, the default one first (saved
/// instances of a queue left out).
QList<PrintQueue> cupsQueues(int count, const cups_dest_t* dests);

}  // namespace platform
