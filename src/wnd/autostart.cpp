#include "wnd/autostart.h"

#include <cstdio>
#include <string>

#include "loginit.h"
#include "platform/os/autostart.h"

namespace {
const char kEntryId[] = "quorvin-pos";
const char kEntryName[] = "Quorvin收银软件";
}  // namespace

void AddAutoStart() {
    std::string error;
    if (!qv::os::WriteAutostartEntry(kEntryId, kEntryName, qv::os::ExecutablePath(), error)) {
        std::printf("系统参数错误, 不能随系统启动\n");
        std::fflush(stdout);
        LOG_INFO("系统参数错误, 不能随系统启动 (" << error << ")");
    }
}

void RemoveAutoStart() { qv::os::RemoveAutostartEntry(kEntryId); }
