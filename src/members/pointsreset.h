#pragma once
// 全部会员积分清零: every member's points back to 0.

namespace members {

/// Administrator only, three questions, then every member's points become 0.
/// True when the reset was made.
bool resetAllMemberPoints();

}  // namespace members
