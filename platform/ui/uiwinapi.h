#pragma once
// Window functions with the familiar Windows names and shapes, implemented by
// the toolkit. Each returns a failure value for a handle whose window is gone.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/uidefs.h"

// The process's module token for CPaintManagerUI::SetInstance (the name is ignored).
HINSTANCE GetModuleHandle(const wchar_t* moduleName);

// Ends every running modal loop and then the message loop; the code is kept
// for the loop that consumes the quit.
void PostQuitMessage(int nExitCode);

bool IsWindow(HWND hWnd);
bool IsWindowVisible(HWND hWnd);
bool IsWindowEnabled(HWND hWnd);
bool IsZoomed(HWND hWnd);
bool IsIconic(HWND hWnd);
bool ShowWindow(HWND hWnd, int nCmdShow);
bool EnableWindow(HWND hWnd, bool bEnable);
// WM_DESTROY at once; the final message follows from the event loop.
bool DestroyWindow(HWND hWnd);
bool SetForegroundWindow(HWND hWnd);
// Puts the window above the others without taking the keyboard focus.
bool BringWindowToTop(HWND hWnd);
bool SetWindowText(HWND hWnd, const std::wstring& text);
std::wstring GetWindowText(HWND hWnd);

// GWL_STYLE and GWL_EXSTYLE; changing WS_CAPTION switches the frame.
LONG GetWindowLong(HWND hWnd, int nIndex);
LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong);

// SendMessage on the UI thread only. PostMessage from any thread: the message
// reaches the window on the UI thread, and is dropped if the window is gone by then.
LRESULT SendMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
bool PostMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Runs `task` on the UI thread, after what was posted before it; from any
// thread. False when the application is gone (the task is dropped).
bool RunOnUiThread(std::function<void()> task);

bool GetClientRect(HWND hWnd, RECT* lpRect);
bool GetWindowRect(HWND hWnd, RECT* lpRect);
bool MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, bool bRepaint);
bool ScreenToClient(HWND hWnd, POINT* lpPoint);
bool ClientToScreen(HWND hWnd, POINT* lpPoint);
bool GetCursorPos(POINT* lpPoint);

int GetSystemMetrics(int nIndex);
HMONITOR MonitorFromWindow(HWND hWnd, DWORD dwFlags);
bool GetMonitorInfo(HMONITOR hMonitor, MONITORINFO* lpmi);

// Window regions: the window takes ownership of a region given to it.
HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h);
int SetWindowRgn(HWND hWnd, HRGN hRgn, bool bRedraw);
bool DeleteObject(HRGN hRgn);

// Popup menus. With TPM_RETURNCMD TrackPopupMenu returns the chosen item's id,
// 0 when the menu was dismissed.
HMENU CreatePopupMenu();
bool AppendMenu(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, const std::wstring& text);
bool DestroyMenu(HMENU hMenu);
int TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd,
                   const RECT* prcRect);

// Negative while the key (VK_CONTROL, VK_SHIFT, VK_MENU) is held, as of the
// key event being handled.
short GetKeyState(int nVirtKey);

// The live windows without an owner, oldest first (what EnumWindows walks).
std::vector<HWND> GetTopLevelWindows();
