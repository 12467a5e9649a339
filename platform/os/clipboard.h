#pragma once
#include <string>

namespace qv::os {

// Puts the text on the desktop's clipboard; false without one.
bool CopyToClipboard(const std::wstring& text);

}  // namespace qv::os
