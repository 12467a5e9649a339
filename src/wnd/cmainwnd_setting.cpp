#include "wnd/cmainwnd.h"

void CMainWnd::InitSettingStatus() {}

void CMainWnd::OnSettingClick(TNotifyUI&) {}

void CMainWnd::OnItemSelect(TNotifyUI&) {}
