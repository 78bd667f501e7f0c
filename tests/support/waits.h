#pragma once
// How long a test waits for an event before it calls the wait a hang. It
// guards against a test that would never end, nothing more: on a loaded
// machine an event may take long, and no test fails for being slow (speed
// is measured in bench/).
//
//   QTRY_VERIFY_WITH_TIMEOUT(grid.shownFooterText(f) != "…", testing::kHangGuardMs);

namespace testing {

inline constexpr int kHangGuardMs = 120000;

}  // namespace testing
