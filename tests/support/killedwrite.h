#pragma once
// A write killed half-way, as a kill or a power cut leaves it: the test runs
// its own executable again as a child, the child's write stops at a chosen
// point (the disk is asked about the step and never answers), and the test
// kills it there.

#include <QString>

namespace testing {

/// Where the child's write stops.
enum class StopAt {
    FirstPiece,   ///< its temporary file made, not a byte in it
    SecondPiece,  ///< the first piece of its bytes (1 MiB) written
    Rename,       ///< every byte written, just before the rename
};

/// In the child: the durable writes from now on stop where the test said,
/// tell the test so and wait to be killed.
void stopWritesWhereTold();

/// In the test: runs this executable with childVariable set to value, waits
/// until the child's write has stopped at at, and kills it (SIGKILL). False,
/// with why, when it ended or hung before stopping there.
bool killMidWrite(const char* childVariable, const QString& value, StopAt at, QString* why);

}  // namespace testing
