#pragma once
// The program's allocator settings, made before main in every test and bench
// (programmemory.cpp).

namespace testing {

/// True once the settings are made (before main, as the program's start does).
bool programMemorySetUp();

}  // namespace testing
