// The allocator as the program sets it up at its start (src/app/main.cpp),
// for every test and bench: tests/CMakeLists.txt links this object into each
// program that uses the test support, and it runs before their main.

#include "programmemory.h"

#include "platform/threads/memory.h"

namespace {

const bool memorySetUp = [] {
    platform::setUpMemory();
    return true;
}();

}  // namespace

bool testing::programMemorySetUp() { return memorySetUp; }
