// Runs one dispatcher headless, as the main window would, until SIGTERM or
// SIGKILL: the crash drills restart it against the same base directory.
// Usage: dispatch-driver BASE_DIR KITCHEN_IP KITCHEN_PORT
// The vendor, push server and USB device come from the environment
// (QV_OLD_BASE_URL, QV_PUSH_HOST, QV_USB_SYSFS_ROOT, ...), and whether
// orders are confirmed automatically (QV_DRILL_AUTOCONFIRM) and a failing
// printer paused as in a shop (QV_DRILL_PRINT_PAUSES), and a fallback for its kitchen
// printer (QV_DRILL_FALLBACK).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "base/appconfig.h"
#include "base/loginit.h"
#include "print/engine/printengine_host.h"
#include "push/cmessagepush.h"
#include "push/cmessagepush_registry.h"
#include "api/cquorvinhttpclient.h"
#include "base/params.h"
#include "platform/os/paths.h"
#include "print/layout/cposprinter.h"
#include "print/settings/chufangfallback.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnTerm(int) { g_stop = 1; }

// Short pauses, so that a drill takes seconds.
MessagePushIntervals DrillIntervals() {
    MessagePushIntervals intervals;
    intervals.keepalive = std::chrono::milliseconds(200);
    intervals.silence_limit = std::chrono::milliseconds(2000);
    intervals.reconnect_first = std::chrono::milliseconds(50);
    intervals.reconnect_max = std::chrono::milliseconds(200);
    intervals.voice_spacing = std::chrono::milliseconds(0);
    return intervals;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s BASE_DIR KITCHEN_IP KITCHEN_PORT\n", argv[0]);
        return 2;
    }
    qv::os::OverrideExecutableDir(argv[1]);
    CLogInit log;
    log.Init();
    LoadAppConfig();
    LoadParams();
    CQuorvinHttpClient::GlobalInit();
    const char* user = std::getenv("QV_DRILL_USER");
    const char* password = std::getenv("QV_DRILL_PASSWORD");
    CQuorvinHttpClient::SetAccount(user ? user : "", password ? password : "");
    SetCurrentUser(user ? user : "", password ? password : "");
    SetParam("setting_is_new_waimai_voice", "0", false);
    // QV_DRILL_AUTOCONFIRM=1: orders are confirmed as the shop's default has it.
    const char* autoconfirm = std::getenv("QV_DRILL_AUTOCONFIRM");
    SetParam("setting_is_new_waimai_autoconfirm", autoconfirm && std::string(autoconfirm) == "1" ? "1" : "0", false);
    SetParam("setting_is_new_waimai_printer", "1", false);
    SetParam("setting_is_new_waimai_chufang_printer", "1", false);
    AddChufangPrinter("1700000000", "热菜", argv[2], "80", "0", "0", "", false);
    // QV_DRILL_FALLBACK=ADDRESS: a second kitchen printer there takes the
    // first one's tickets once it has been unable to print for
    // QV_DRILL_FALLBACK_DELAY seconds (30).
    if (const char* fallback = std::getenv("QV_DRILL_FALLBACK")) {
        AddChufangPrinter("1700000001", "备用", fallback, "58", "0", "0", "", false);
        const char* delay = std::getenv("QV_DRILL_FALLBACK_DELAY");
        SetChufangFallback("1700000000", ChufangFallback{"1700000001", delay ? std::atoi(delay) : 30}, false);
    }
    CPosPrinter::SetChufangPort(static_cast<unsigned short>(std::atoi(argv[3])));

    std::signal(SIGTERM, OnTerm);
    PrintEngineHostOptions engine_options;
    // QV_DRILL_PRINT_PAUSES=1: a failing printer is paused as in a shop.
    const char* shop_pauses = std::getenv("QV_DRILL_PRINT_PAUSES");
    if (!shop_pauses || std::string(shop_pauses) != "1") {
        engine_options.engine.retry_first = std::chrono::milliseconds(50);
        engine_options.engine.retry_max = std::chrono::milliseconds(200);
    }
    PrintEngineHost engine(engine_options);
    MessagePushOptions options;
    options.intervals = DrillIntervals();
    options.engine = &engine.Engine();
    auto* push = new CMessagePush(std::move(options));
    push->Start();
    std::printf("started\n");
    std::fflush(stdout);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    StopAllMessagePush(std::chrono::seconds(10));
    push->Stop();
    engine.Quit(std::chrono::seconds(10));
    return 0;
}
