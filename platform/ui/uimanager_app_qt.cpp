// The manager's process-wide part on Qt: the application, its loop and its end.
#include <QString>

#include "platform/os/paths.h"
#include "platform/ui/uiapp_qt.h"
#include "platform/ui/uimanager.h"
#include "platform/ui/uipainter_qt.h"
#include "platform/ui/uiwinapi.h"

namespace {

HINSTANCE g_instance = nullptr;

}  // namespace

void CPaintManagerUI::SetInstance(HINSTANCE hInst) {
    // The instance handle is only stored; the Qt application is started here too, so it exists
    // before windows are made.
    g_instance = hInst;
    uiapp::EnsureApplication();
}
HINSTANCE CPaintManagerUI::GetInstance() { return g_instance; }
bool CPaintManagerUI::IsAvailable() { return uiapp::EnsureApplication(); }

// The result ends in a slash, so a file name can be appended directly.
std::wstring CPaintManagerUI::GetInstancePath() {
    return uiapp::FromQ(QString::fromStdString(qv::os::ExecutableDir())) + L"/";
}

void CPaintManagerUI::MessageLoop() {
    // A quit that is already pending is consumed and ends the call at once, without entering the
    // loop.
    if (uiapp::QuitPending()) {
        uiapp::ConsumeQuit();
        return;
    }
    uiapp::RunMainLoop();
}
bool CPaintManagerUI::IsQuitPending() { return uiapp::QuitPending(); }
int CPaintManagerUI::GetQuitCode() { return uiapp::QuitCode(); }

void CPaintManagerUI::Term() {
    for (HWND hWnd : uiapp::LiveWindows()) DestroyWindow(hWnd);
    uiapp::RunFinals();
    // Cached pixmaps need the GUI application, so they go before Shutdown().
    ClearRenderCaches();
    uiapp::Shutdown();
}
