#pragma once

namespace qv::os {

// The display's own bell: the last resort when no sound service plays.
// UI thread only.
void RingDisplayBell();

}  // namespace qv::os
