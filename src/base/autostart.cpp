#include "base/autostart.h"

#include <cstdio>

#include "base/loginit.h"
#include "base/params.h"
#include "platform/os/autostart.h"

namespace {
const char kEntryId[] = "quorvin-pos";
const char kEntryName[] = "Quorvin收银软件";
// Set once the first start has applied the stored setting.
const char kAppliedKey[] = "setting_auto_start_applied";
}  // namespace

bool AddAutoStart(std::string& error) {
    if (qv::os::WriteAutostartEntry(kEntryId, kEntryName, qv::os::ExecutablePath(), error)) return true;
    std::printf("系统参数错误, 不能随系统启动\n");
    std::fflush(stdout);
    LOG_INFO("系统参数错误, 不能随系统启动 (" << error << ")");
    return false;
}

bool RemoveAutoStart() { return qv::os::RemoveAutostartEntry(kEntryId); }

bool AutoStartExists() { return qv::os::AutostartEntryExists(kEntryId); }

void ApplyAutoStartOnFirstStart(bool installed) {
    if (GetParam(kAppliedKey) == "1") return;
    bool applied = true;
    // An entry pointing into a build folder would start whatever is built there next.
    if (!installed) SetParam("setting_is_auto_start", "0", true);
    if (GetParam("setting_is_auto_start") == "1") {
        std::string error;
        applied = AddAutoStart(error);
    }
    // A failed write is tried again at the next start.
    if (applied) SetParam(kAppliedKey, "1", true);
}
