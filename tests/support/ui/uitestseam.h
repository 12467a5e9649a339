#pragma once
// Drives windows the way a user would, without a display: for tests.
// Mouse and key input goes through the same path as real input (hit-test
// message, pre-message filters, window, manager, control).
#include <functional>
#include <string>

#include "platform/ui/uidefs.h"

class CControlUI;
class CPaintManagerUI;
class QWidget;

namespace UiTest {

// Presses and releases the left button at the control's centre. False when
// the control is missing, hidden or disabled, or its window is gone.
bool Click(CPaintManagerUI& pm, const std::wstring& name);
bool Click(CControlUI* pControl);
bool DoubleClick(CControlUI* pControl);

// Raw mouse input at a client point of a window.
void MouseDown(HWND hWnd, POINT ptClient, bool bDoubleClick = false);
void MouseMove(HWND hWnd, POINT ptClient);
void MouseUp(HWND hWnd, POINT ptClient);
// What the last press started on the frame: HTCAPTION for a move, a size-box
// code (HTLEFT...) for a resize, HTNOWHERE for nothing.
LRESULT LastFrameAction(HWND hWnd);

// A key press and release, sent where the keyboard focus is (a focused edit's
// native field, otherwise the window). vk: VK_RETURN, VK_ESCAPE, VK_TAB...
// `ctrl`: with the Control key held.
void SimulateKey(HWND hWnd, WPARAM vk, bool ctrl = false);
// Focuses the edit and types the text key by key into its native field.
bool TypeText(CPaintManagerUI& pm, const std::wstring& editName, const std::wstring& text);
// Focuses the edit and commits the text as an input method would.
bool CommitInputMethod(CPaintManagerUI& pm, const std::wstring& editName,
                       const std::wstring& text);

// Clicks the combo box, then the item in its popup.
bool ChooseComboItem(CPaintManagerUI& pm, const std::wstring& comboName, int iIndex);

// The Qt widget behind a window, null once the window is gone.
QWidget* WidgetOf(HWND hWnd);

// The native text field over an edit, null when it has none.
QWidget* NativeFieldOf(CControlUI* pEdit);

// The manager a window was initialised with, null when none.
CPaintManagerUI* ManagerOf(HWND hWnd);

// Runs `action` (with the modal window) once the next modal loop runs.
void OnNextModal(std::function<void(HWND)> action);
// Answers the next popup menu once it shows: picks the item `id`, or
// dismisses the menu for 0.
void AnswerNextMenu(UINT id);

void ProcessEvents();
// After every click and key, events are processed until `settled` is true
// (up to 20 s): the answers of requests the input started are applied
// before a test looks. Null: input returns at once.
void SetSettle(std::function<bool()> settled);
// Processes events until the settle condition holds.
void Settle();
// Processes events until `done` is true or the time is up; returns done().
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 2000);

}  // namespace UiTest
