// The allocator as the program sets it up at its start (src/app/main.cpp),
// for every test and bench: tests/CMakeLists.txt links this object into each
// program that uses the test support, and it runs before their main. A
// setting the C library refuses is said on the standard error.

#include "platform/threads/memory.h"

namespace {

[[maybe_unused]] const bool memorySetUp = platform::setUpMemory();

}  // namespace
