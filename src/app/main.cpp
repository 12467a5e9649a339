#include <chrono>
#include <cstdlib>
#include <memory>

#include "base/appconfig.h"
#include "counter/counterservice.h"
#include "helper/cdovatrekstring.h"
#include "base/loginit.h"
#include "push/cmessagepush_registry.h"
#include "api/cquorvinhttpclient.h"
#include "api/cquorvinhttpclient_transport.h"
#include "api/orderbookday.h"
#include "print/journal/orderbookfeed.h"
#include "base/params.h"
#include "print/engine/printengine_host.h"
#include "platform/os/app_dirs.h"
#include "platform/os/log_hook.h"
#include "platform/os/private_files.h"
#include "platform/ui/uilib.h"
#include "platform/ui/uiquit.h"
#include "base/shutdown.h"
#include "base/autostart.h"
#include "ui/windows/cloginwnd.h"
#include "app/singleinstance.h"
#include "ui/async/windowrequests.h"

int main() {
    // Orders, customers and the account live in db/ and log/: no other local user reads them.
    qv::os::CreateFilesPrivate();
    qv::os::MakePrivate(GetDataDir() + "/db");
    qv::os::MakePrivate(GetDataDir() + "/log");
    CLogInit log_init;
    log_init.Init();
    qv::os::SetLogSink(&PlatformLogLine);
    LoadAppConfig();
    for (const std::string& setting : GetAppConfig().overrides) {
        LOG_INFO("warning: " << setting << " replaces the built-in server or trust setting");
    }
    // libcurl's global set-up is not thread-safe: it runs before any thread exists.
    CQuorvinHttpClient::GlobalInit();

    // A second start only brings the running copy forward.
    if (!TakeSingleInstance()) return 0;

    LoadParams();
    // One print engine for the data folder, which the lock above makes this
    // process's alone: every sign-in feeds it, and it lives until the quit.
    auto engine = std::make_unique<PrintEngineHost>();
    orderbook::Start(std::string(), WallClockMs);
    ApplyAutoStartOnFirstStart(qv::os::CurrentAppDirs().installed);
    SetCounterService(DesktopCounterService());

    CPaintManagerUI::SetInstance(GetModuleHandle(nullptr));
    QuitOnTerminationSignal();
    CPaintManagerUI::SetResourcePath(CDovatrekString::Utf8ToUnicode(GetResourceDir() + "/skin"));

    auto* pLogin = new CLoginWnd();
    if (!pLogin->Create(nullptr, L"Quorvin收银软件登录", UI_WNDSTYLE_DIALOG, 0, 0, 0, 0, 0)) {
        delete pLogin;
        return 0;
    }
    pLogin->SetIcon(101);
    pLogin->CenterWindow();
    pLogin->ShowModal();

    CPaintManagerUI::MessageLoop();
    // A start from now on waits for this copy to finish instead of bringing
    // forward windows that are going away.
    StopAnsweringLaterStarts();
    // Requests and printer writes under way end now rather than at their
    // time-outs; a ticket cut off this way is marked when printed again.
    BeginShutdown();
    AbortTransfers();
    // Workers end before the UI layer goes: none may post into a torn-down
    // application, and none may outlive the logger and settings it uses.
    // The engine's rows are written before it ends.
    const bool stopped = StopAllMessagePush(std::chrono::seconds(3)) && engine->Quit(std::chrono::seconds(3)) &&
                         windowrequests::WaitAll(std::chrono::seconds(3));
    if (!stopped) {
        // One is still inside a request or a printer write: tearing libcurl,
        // the logger and the settings down under it would crash the exit.
        // Every log line is already on disk.
        LOG_INFO("workers still busy at exit");
        std::_Exit(0);
    }
    // Its daemon thread logs: it ends before the logger does.
    SetCounterService(nullptr);
    orderbook::Stop();
    // Windows still open (a quit does not close them) get their final message here.
    CPaintManagerUI::Term();
    // After the windows: the main window's last message still signs its
    // account out (to an engine that has quit and takes no more).
    engine.reset();
    ReleaseSingleInstance();
    CQuorvinHttpClient::GlobalCleanup();
    LOG_INFO("program exits");
    return 0;
}
