// db/ and log/ hold customers' data and the account: readable by their user only.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "platform/os/private_files.h"
#include "support/temp_base_dir.h"

namespace {

// The struct starts zeroed, so a failed stat gives 0, which matches none of the modes expected
// below.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    // Drops the file type bits that st_mode also carries.
    return info.st_mode & 0777;
}

TEST(PrivateFiles, LeftoversBecomePrivateAndNewFilesAreBornPrivate) {
    TempBaseDir base;
    const std::string dir = base.File("db");
    ::mkdir(dir.c_str(), 0755);
    const std::string old_file = dir + "/pos.db";
    std::ofstream(old_file) << "x";
    ::chmod(old_file.c_str(), 0644);

    EXPECT_TRUE(qv::os::MakePrivate(dir));
    EXPECT_EQ(ModeOf(dir), 0700u);
    EXPECT_EQ(ModeOf(old_file), 0600u);
    EXPECT_TRUE(qv::os::MakePrivate(base.File("missing")));

    // The umask belongs to the whole process, so the old one is put back below. Under 022 the
    // mkdir with 0777 would give 0755; 0700 shows that CreateFilesPrivate took effect.
    const mode_t before = ::umask(022);
    qv::os::CreateFilesPrivate();
    const std::string new_dir = base.File("log");
    ::mkdir(new_dir.c_str(), 0777);
    std::ofstream(new_dir + "/pos.log") << "x";
    ::umask(before);
    EXPECT_EQ(ModeOf(new_dir), 0700u);
    EXPECT_EQ(ModeOf(new_dir + "/pos.log"), 0600u);
}

}  // namespace
