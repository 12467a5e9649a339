#pragma once
// A window without a display for tests of the control model: it keeps what
// the manager asks of it, and gives the manager mouse and key messages the
// way the backend's window does (pre-message filters first, then the
// keyboard's focus moves, then the manager).
#include <string>
#include <vector>

#include "platform/ui/uidefs.h"
#include "platform/ui/uihost.h"

class CControlUI;
class CPaintManagerUI;
class IRenderTargetUI;

class CTestHost final : public IWindowHostUI {
public:
    explicit CTestHost(SIZE client = SIZE{400, 300});
    ~CTestHost();
    CTestHost(const CTestHost&) = delete;
    CTestHost& operator=(const CTestHost&) = delete;

    HWND Handle() const { return m_hWnd; }

    CPaintManagerUI* Manager() const override { return m_pManager; }
    void SetManager(CPaintManagerUI* pManager) override { m_pManager = pManager; }
    SIZE GetClientSize() const override { return m_client; }
    POINT ScreenToClient(POINT pt) const override;
    bool IsMaximized() const override { return m_bMaximized; }
    void SetInitialSize(int cx, int cy) override;
    void SetMinimumSize(int cx, int cy) override { minimumSize = SIZE{cx, cy}; }
    void Invalidate() override { ++invalidations; }
    void ScheduleLayout() override { ++layoutsScheduled; }
    void FocusControl(CControlUI* pControl) override;
    void SyncField(CControlUI* pControl) override;
    void SyncAllFields(CControlUI* pRoot) override;
    void DropField(CControlUI* pControl) override;
    bool ShowDropDown(CControlUI* pCombo) override;
    void CloseDropDown() override { droppedCombo = nullptr; }

    // Where the window is: its client size, its client origin on the
    // screen, maximised or not.
    void SetClientSize(SIZE client) { m_client = client; }
    void SetScreenOrigin(POINT origin) { m_origin = origin; }
    void SetMaximized(bool bMaximized) { m_bMaximized = bMaximized; }
    // The screen point of a client point (what WM_NCHITTEST carries).
    LPARAM ScreenPoint(POINT client) const;

    // Input. Click presses and releases at the control's centre; false when a
    // user could not click it there (missing, hidden, disabled, covered).
    bool Click(const std::wstring& name);
    bool Click(CControlUI* pControl);
    void MouseDown(POINT pt, bool bDoubleClick = false);
    void MouseUp(POINT pt);
    void MouseMove(POINT pt);
    void MouseLeave();
    void Key(WPARAM vk, bool bShift = false);

    // The manager paints the whole window on the target, as a paint event does.
    void Paint(IRenderTargetUI& target);

    // What the manager asked.
    int invalidations = 0;
    int layoutsScheduled = 0;
    SIZE initialSize{0, 0};
    SIZE minimumSize{0, 0};
    CControlUI* keyboardControl = nullptr;  // null: the window itself
    std::vector<CControlUI*> syncedFields;   // each SyncField, in order
    CControlUI* droppedCombo = nullptr;

private:
    void Send(UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
    CPaintManagerUI* m_pManager = nullptr;
    SIZE m_client;
    POINT m_origin{0, 0};
    bool m_bMaximized = false;
};
