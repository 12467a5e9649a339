// A portable copy keeps everything beside itself; an installed copy reads its
// skins from the share folder and writes only into the user's data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/loginit.h"
#include "platform/os/app_dirs.h"
#include "base/params.h"
#include "platform/os/paths.h"
#include "support/temp_base_dir.h"

namespace fs = std::filesystem;

namespace {

// One layout and what should come of it. `resources` and `data` are the expected folders, also
// relative to the fixture.
struct Case {
    const char* name;
    const char* executable_dir;  // relative to the fixture
    bool writable;
    const char* user_data_dir;   // relative to the fixture; "" for none
    const char* resources;
    const char* data;
    bool installed;
};

// portable/skin, usr/bin + usr/share/quorvin-pos/skin, build/bin with skin and
// a share folder beside it, bare (no skin anywhere).
void MakeLayout(const std::string& root) {
    fs::create_directories(root + "/portable/skin");
    fs::create_directories(root + "/usr/bin");
    fs::create_directories(root + "/usr/share/quorvin-pos/skin");
    fs::create_directories(root + "/build/bin/skin");
    // With a share folder here as well, build/bin matches both layouts, so its case shows which
    // one wins.
    fs::create_directories(root + "/build/share/quorvin-pos/skin");
    fs::create_directories(root + "/bare");
}

TEST(AppDirs, ResolvesResourceAndDataFoldersByLayout) {
    TempBaseDir base;
    MakeLayout(base.path());
    const Case cases[] = {
        {"portable copy", "portable", true, "home", "portable", "portable", false},
        {"portable copy on a read-only folder", "portable", false, "home", "portable", "home", false},
        {"installed copy", "usr/bin", false, "home", "usr/share/quorvin-pos", "home", true},
        {"installed copy run by root, who may write to bin", "usr/bin", true, "home", "usr/share/quorvin-pos", "home",
         true},
        {"own skin beside bin wins over a share folder", "build/bin", true, "home", "build/bin", "build/bin", false},
        {"folder without skin, writable", "bare", true, "home", "bare", "bare", false},
        {"no user data folder: stays beside", "bare", false, "", "bare", "bare", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty name must stay empty to mean that there is no user data folder; joined to the
        // fixture's path it would no longer be empty.
        const std::string user = *c.user_data_dir ? base.File(c.user_data_dir) : std::string();
        // Whether the folder is writable is passed in, not tried out, so the read-only cases need
        // no change of permissions and also hold when the tests run as root.
        const qv::os::AppDirs dirs = qv::os::ResolveAppDirs(base.File(c.executable_dir), c.writable, user);
        EXPECT_EQ(dirs.resources, base.File(c.resources));
        EXPECT_EQ(dirs.data, base.File(c.data));
        // `installed` follows the layout and not the write permission: usr/bin counts as installed
        // with either value of `writable`.
        EXPECT_EQ(dirs.installed, c.installed);
    }
}

TEST(AppDirs, InstalledCopyKeepsItsDatabaseInTheUserDataFolder) {
    TempBaseDir base;
    MakeLayout(base.path());
    // usr/bin has no skin beside it while usr/share/quorvin-pos has one, which makes this an
    // installed copy for the calls below.
    qv::os::OverrideExecutableDir(base.File("usr/bin"));
    EXPECT_EQ(GetDataDir(), base.File("userdata/quorvin-pos"));
    EXPECT_EQ(GetResourceDir(), base.File("usr/share/quorvin-pos"));
    // Loading the settings is what creates the database, so the two file checks must come after
    // it.
    EXPECT_TRUE(LoadParams());
    EXPECT_TRUE(fs::is_regular_file(base.File("userdata/quorvin-pos/db/pos.db")));
    EXPECT_FALSE(fs::exists(base.File("usr/bin/db")));
}

// Data and resources both resolve to the fixture's root. Tests that look for db/pos.db directly
// under the base directory depend on this.
TEST(AppDirs, TheTestBaseDirectoryIsAPortableCopy) {
    TempBaseDir base;
    EXPECT_EQ(GetDataDir(), base.path());
    EXPECT_EQ(GetResourceDir(), base.path());
}

}  // namespace
