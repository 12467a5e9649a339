#include "ui/windows/workspaceexit.h"

#include <string>

#include "base/loginit.h"
#include "base/params.h"
#include "push/cmessagepush.h"
#include "ui/windows/cconfirmdlg.h"
#include "ui/windows/cloginwnd.h"
#include "ui/windows/signinlink.h"

namespace {

constexpr UINT kIconResource = 101;

}  // namespace

bool AskQuit(HWND owner, SignInLink& link) {
    std::size_t waiting = 0;
    if (CMessagePush* push = link.Get()) {
        for (const PrintTargetStatus& printer : push->GetPrinterStatus()) waiting += printer.waiting;
    }
    // The journal resumes them at the next start, but only within the give-up time.
    if (waiting > 0 &&
        !AskConfirm(owner, L"退出程序",
                    L"还有 " + std::to_wstring(waiting) + L" 张未打印，确定退出？\n它们会在下次启动时接着打印（限 30 分钟内启动）。")) {
        LOG_INFO("quit cancelled, tickets waiting:" << waiting);
        return false;
    }
    ::PostQuitMessage(0);
    return true;
}

bool SignOutToLogin() {
    SetParam("setting_is_auto_login", "0", true);
    auto* login = new CLoginWnd();
    if (!login->Create(nullptr, L"Quorvin收银软件登录", UI_WNDSTYLE_DIALOG, 0, 0, 0, 0, 0)) {
        // With neither window left nothing could end the program.
        LOG_INFO("the login window can't be created; the program ends");
        delete login;
        ::PostQuitMessage(0);
        return false;
    }
    login->SetIcon(kIconResource);
    login->CenterWindow();
    ::ShowWindow(*login, SW_SHOWNORMAL);
    return true;
}
