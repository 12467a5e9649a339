#include "ui/windows/workarea.h"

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
