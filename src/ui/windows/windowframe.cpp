#include "ui/windows/windowframe.h"

#include "ui/controls/dialogbuildercallbackex.h"
#include "helper/cdovatrekstring.h"
#include "base/loginit.h"

void DropSystemCaption(HWND hWnd) {
    LONG style = ::GetWindowLong(hWnd, GWL_STYLE);
    style = (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    ::SetWindowLong(hWnd, GWL_STYLE, style);
}

bool AttachSkin(CPaintManagerUI& pm, const wchar_t* file, INotifyUI* notifier, const char* who) {
    CDialogBuilderCallbackEx callback;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(file, &callback, &pm);
    if (!root) {
        LOG_INFO(who << " can't load " << CDovatrekString::UnicodeToUtf8(file) << " ("
                     << CDovatrekString::UnicodeToUtf8(builder.GetLastError()) << ")");
        return false;
    }
    pm.AttachDialog(root);
    pm.AddNotifier(notifier);
    return true;
}

void FitMaximisedToWorkArea(HWND hWnd, MINMAXINFO* info) {
    if (!info) return;
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!::GetMonitorInfo(::MonitorFromWindow(hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor)) return;
    CDuiRect work(monitor.rcWork);
    work.Offset(-monitor.rcMonitor.left, -monitor.rcMonitor.top);
    if (work.right > screenWidth) work.right = screenWidth;
    if (work.bottom > screenHeight) work.bottom = screenHeight;
    info->ptMaxPosition.x = work.left;
    info->ptMaxPosition.y = work.top;
    info->ptMaxSize.x = work.right;
    info->ptMaxSize.y = work.bottom;
}

void CutRoundCorners(HWND hWnd, CPaintManagerUI& pm) {
    const SIZE corner = pm.GetRoundCorner();
    if (::IsIconic(hWnd) || (corner.cx == 0 && corner.cy == 0)) return;
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    HRGN region = ::CreateRoundRectRgn(0, 0, rc.right - rc.left + 1, rc.bottom - rc.top + 1, corner.cx, corner.cy);
    ::SetWindowRgn(hWnd, region, true);
}

void SwapCaptionButtons(CPaintManagerUI& pm, bool zoomed) {
    if (CControlUI* max = pm.FindControl(L"maxbtn")) max->SetVisible(!zoomed);
    if (CControlUI* restore = pm.FindControl(L"restorebtn")) restore->SetVisible(zoomed);
}
