#pragma once
#include <string>

namespace qv::os {

// Opens an http or https address in the desktop's browser, without a shell.
// Other schemes are refused (false), as is a failure to hand the address over.
bool OpenUrl(const std::string& url);

}  // namespace qv::os
