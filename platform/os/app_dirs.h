#pragma once
#include <string>

namespace qv::os {

// Where the program reads what it ships (skin/, music/) and where it keeps
// what it writes (db/, log/).
struct AppDirs {
    std::string resources;
    std::string data;
    // Laid out as the package installs it (below).
    bool installed = false;
};

// A copy whose folder holds its own skin/ (or any folder that is not an
// installed bin/) reads its resources beside itself, and keeps its data there
// too when it may write there: a portable copy. An installed copy
// (<prefix>/bin with <prefix>/share/quorvin-pos/skin, no skin/ beside it)
// reads its resources from the share folder. Data that cannot stay beside
// the executable goes to `user_data_dir`, unless that is empty.
AppDirs ResolveAppDirs(const std::string& executable_dir, bool executable_dir_writable,
                       const std::string& user_data_dir);

// ResolveAppDirs for the running executable and this user.
AppDirs CurrentAppDirs();

}  // namespace qv::os
