#pragma once
// What a window's manager asks of the window that shows it: the backend's
// widget, or a stand-in in a test. Windows are found by handle in one table;
// a handle names one window for good and is never given to a later one.
#include <vector>

#include "platform/ui/uidefs.h"

class CControlUI;
class CPaintManagerUI;

class IWindowHostUI {
public:
    virtual CPaintManagerUI* Manager() const = 0;
    virtual void SetManager(CPaintManagerUI* pManager) = 0;

    // The client area, and screen points in it.
    virtual SIZE GetClientSize() const = 0;
    virtual POINT ScreenToClient(POINT pt) const = 0;
    virtual bool IsMaximized() const = 0;
    // Sizes the window from its skin; a window already shown keeps its size.
    virtual void SetInitialSize(int cx, int cy) = 0;
    virtual void SetMinimumSize(int cx, int cy) = 0;

    // Asked for now, done later from the event loop.
    virtual void Invalidate() = 0;
    virtual void ScheduleLayout() = 0;

    // The keyboard goes to the control's native field when it has one (an
    // edit), to the window otherwise.
    virtual void FocusControl(CControlUI* pControl) = 0;
    // Native fields over the controls that type (edits): brought up to date
    // with a control or the whole tree, or dropped with their control.
    virtual void SyncField(CControlUI* pControl) = 0;
    virtual void SyncAllFields(CControlUI* pRoot) = 0;
    virtual void DropField(CControlUI* pControl) = 0;

    // A combo box's popup list; false when it cannot open.
    virtual bool ShowDropDown(CControlUI* pCombo) = 0;
    virtual void CloseDropDown() = 0;

protected:
    ~IWindowHostUI() = default;
};

// A new window's handle; the window is found by it until unregistered.
HWND RegisterWindowHost(IWindowHostUI* pHost);
void UnregisterWindowHost(IWindowHostUI* pHost);
// Null once the window is gone.
IWindowHostUI* WindowHostOf(HWND hWnd);
// Oldest first.
std::vector<HWND> LiveWindowHandles();
