/*
 * Stands in for a window: input methods build window messages and hand them to the manager, while
 * the manager's requests are stored in public fields for a test to read. Mouse and key input does
 * nothing until a manager is set. Paint draws the whole client area into whatever target the test
 * supplies.
 */
#include "support/ui/test_host.h"

#include "platform/ui/uicontrol.h"
#include "platform/ui/uimanager.h"
#include "platform/ui/uirender.h"
#include "support/ui/click_point.h"

CTestHost::CTestHost(SIZE client) : m_client(client) { m_hWnd = RegisterWindowHost(this); }

// The manager is detached first, while this host is still registered.
CTestHost::~CTestHost() {
    if (m_pManager) m_pManager->DetachWindow();
    UnregisterWindowHost(this);
}

POINT CTestHost::ScreenToClient(POINT pt) const { return POINT{pt.x - m_origin.x, pt.y - m_origin.y}; }

void CTestHost::SetInitialSize(int cx, int cy) {
    initialSize = SIZE{cx, cy};
    m_client = initialSize;
}

void CTestHost::FocusControl(CControlUI* pControl) { keyboardControl = pControl; }

void CTestHost::SyncField(CControlUI* pControl) { syncedFields.push_back(pControl); }

void CTestHost::SyncAllFields(CControlUI* pRoot) {
    if (pRoot) pRoot->ForEach([this](CControlUI* control) { SyncField(control); });
}

// Dropping a field that does not hold the keyboard leaves the focus as it is.
void CTestHost::DropField(CControlUI* pControl) {
    if (keyboardControl == pControl) keyboardControl = nullptr;
}

bool CTestHost::ShowDropDown(CControlUI* pCombo) {
    droppedCombo = pCombo;
    return true;
}

// The reverse of ScreenToClient: with the origin at (100, 50), client point (10, 20) is packed as
// (110, 70).
LPARAM CTestHost::ScreenPoint(POINT client) const { return MAKELPARAM(client.x + m_origin.x, client.y + m_origin.y); }

bool CTestHost::Click(const std::wstring& name) { return m_pManager && Click(m_pManager->FindControl(name)); }

// A control under another manager is refused, since the messages go to this host's manager and
// would miss it.
bool CTestHost::Click(CControlUI* pControl) {
    POINT pt{0, 0};
    if (!pControl || pControl->GetManager() != m_pManager || !UiTest::ClickPoint(pControl, &pt)) return false;
    MouseDown(pt);
    MouseUp(pt);
    return true;
}

void CTestHost::MouseDown(POINT pt, bool bDoubleClick) {
    Send(bDoubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
}

void CTestHost::MouseUp(POINT pt) { Send(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y)); }

void CTestHost::MouseMove(POINT pt) { Send(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y)); }

void CTestHost::MouseLeave() { Send(WM_MOUSELEAVE, 0, 0); }

// Each stage can consume the key: a filter that handles it stops the focus move, and a focus move
// stops the message. A key that gets through meets the filters a second time in Send.
void CTestHost::Key(WPARAM vk, bool bShift) {
    if (!m_pManager) return;
    LRESULT result = 0;
    if (m_pManager->PreMessageHandler(WM_KEYDOWN, vk, 0, result)) return;
    if (m_pManager->HandleFocusKey(vk, bShift)) return;
    Send(WM_KEYDOWN, vk, 0);
}

void CTestHost::Send(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (!m_pManager) return;
    LRESULT result = 0;
    if (m_pManager->PreMessageHandler(uMsg, wParam, lParam, result)) return;
    m_pManager->MessageHandler(uMsg, wParam, lParam, result);
}

// OnWindowPainted must follow PaintTo, as it tells the manager that the painting is done.
void CTestHost::Paint(IRenderTargetUI& target) {
    if (!m_pManager) return;
    CRenderContext ctx(target, m_pManager);
    m_pManager->PaintTo(ctx, RECT{0, 0, m_client.cx, m_client.cy}, true);
    m_pManager->OnWindowPainted();
}
