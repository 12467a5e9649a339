// The hand-over from a finished sign-in to the main window, apart from the
// login window itself: the main window opens the login window again at
// logout, so only this step knows both.
#include "base/loginit.h"
#include "ui/windows/cloginwnd.h"
#include "ui/windows/cmainwnd.h"

bool CLoginWnd::OpenMainWindow() {
    auto* pMain = new CMainWnd();
    if (!pMain->Create(nullptr, L"Quorvin收银软件", UI_WNDSTYLE_FRAME, 0, 0, 0, 1024, 768)) {
        LOG_INFO("the main window can't be created");
        delete pMain;
        return false;
    }
    pMain->SetIcon(101);
    pMain->CenterWindow();
    ::ShowWindow(*pMain, SW_SHOWMAXIMIZED);
    return true;
}
