/*
 * Holds the state that one window's controls share: focus, fonts, window values, the open combo
 * box, and the listeners for notifications and messages. Requests from controls are recorded here
 * and passed to the window's host, which is looked up by handle for each request. Without a host
 * the values are still stored and the request to the window is skipped. Init connects the manager
 * to its window and DetachWindow ends that link. Control pointers kept here are not owned by this
 * code, so ReapObjects must be called before a control goes away.
 */
#include "platform/ui/uimanager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/ui/uihost.h"

namespace {

std::wstring g_resourcePath;

}  // namespace

DWORD CPaintManagerUI::EventTime() {
    using namespace std::chrono;
    // A steady clock does not jump when the system time is changed. Its starting point is
    // arbitrary, so only differences between two stamps mean something.
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

CPaintManagerUI::CPaintManagerUI() { m_defaultFont.sFontName = L"WenQuanYi Micro Hei"; }

void CPaintManagerUI::SetResourcePath(const std::wstring& path) {
    g_resourcePath = path;
    while (g_resourcePath.size() > 1 && g_resourcePath.back() == L'/') g_resourcePath.pop_back();
}
std::wstring CPaintManagerUI::GetResourcePath() { return g_resourcePath; }

std::wstring CPaintManagerUI::GetIconFile(UINT nRes) {
    // The order is the preference: with both files present the SVG is returned.
    for (const wchar_t* ext : {L".svg", L".png"}) {
        const std::wstring path = g_resourcePath + L"/icon" + std::to_wstring(nRes) + ext;
        // With an error code, a path that cannot be examined counts as missing instead of
        // throwing.
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::path(path), error)) return path;
    }
    return std::wstring();
}

void CPaintManagerUI::Init(HWND hWnd) {
    m_hWndPaint = hWnd;
    // A request still pending from an earlier window would otherwise suppress the first one to
    // this window.
    m_bPaintPending = false;
    if (IWindowHostUI* host = GetHost()) host->SetManager(this);
}

HWND CPaintManagerUI::GetPaintWindow() const { return m_hWndPaint; }

// Looked up by handle every time rather than kept as a pointer, so an unregistered host gives null
// and not a dangling pointer.
IWindowHostUI* CPaintManagerUI::GetHost() const { return WindowHostOf(m_hWndPaint); }

CControlUI* CPaintManagerUI::GetRoot() const { return m_pRoot; }

bool CPaintManagerUI::AddNotifier(INotifyUI* pNotifier) {
    // Duplicates are refused, so that each listener hears a notification once and a single removal
    // is enough.
    if (!pNotifier || std::find(m_notifiers.begin(), m_notifiers.end(), pNotifier) != m_notifiers.end()) {
        return false;
    }
    m_notifiers.push_back(pNotifier);
    return true;
}
bool CPaintManagerUI::RemoveNotifier(INotifyUI* pNotifier) {
    auto it = std::find(m_notifiers.begin(), m_notifiers.end(), pNotifier);
    if (it == m_notifiers.end()) return false;
    m_notifiers.erase(it);
    return true;
}
bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* pFilter) {
    if (!pFilter || std::find(m_preFilters.begin(), m_preFilters.end(), pFilter) != m_preFilters.end()) {
        return false;
    }
    m_preFilters.push_back(pFilter);
    return true;
}
bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* pFilter) {
    auto it = std::find(m_preFilters.begin(), m_preFilters.end(), pFilter);
    if (it == m_preFilters.end()) return false;
    m_preFilters.erase(it);
    return true;
}

void CPaintManagerUI::SendNotify(TNotifyUI& msg) {
    msg.dwTimestamp = EventTime();
    msg.ptMouse = m_ptLastMouse;
    // The handlers run inside an event, so that controls they remove are destroyed after it and
    // not under their feet.
    BeginEvent();
    // Handlers may add or remove notifiers, which would invalidate iterators into the member list,
    // so the loop runs over a copy. The check against the live list skips a notifier removed by an
    // earlier one, which may no longer exist. One added meanwhile first hears the next
    // notification.
    const std::vector<INotifyUI*> notifiers = m_notifiers;
    for (INotifyUI* notifier : notifiers) {
        if (std::find(m_notifiers.begin(), m_notifiers.end(), notifier) != m_notifiers.end()) {
            notifier->Notify(msg);
        }
    }
    EndEvent();
}

void CPaintManagerUI::SendNotify(CControlUI* pControl, const std::wstring& type, WPARAM wParam,
                                 LPARAM lParam) {
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = pControl;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendNotify(msg);
}

bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    // Copied and checked again for the same reason as in SendNotify. The first filter that handles
    // the message ends the loop, and lRes is left untouched when none does.
    const std::vector<IMessageFilterUI*> filters = m_preFilters;
    for (IMessageFilterUI* filter : filters) {
        if (std::find(m_preFilters.begin(), m_preFilters.end(), filter) == m_preFilters.end()) continue;
        bool handled = false;
        LRESULT result = filter->MessageHandler(uMsg, wParam, lParam, handled);
        if (handled) {
            lRes = result;
            return true;
        }
    }
    return false;
}

CControlUI* CPaintManagerUI::GetFocus() const { return m_pFocus; }

// The host is told even when the focus stays on the same control, so the keyboard can be brought
// back to it. Null is passed on as well.
void CPaintManagerUI::SetFocus(CControlUI* pControl) {
    // A control paints its own focus, and a control's Invalidate is the window's.
    if (m_pFocus != pControl) Invalidate();
    m_pFocus = pControl;
    if (IWindowHostUI* host = GetHost()) host->FocusControl(pControl);
}

// The opposite direction to SetFocus: the native side already has the focus, so it is only
// recorded and the host is not asked to move it again.
void CPaintManagerUI::NoteNativeFocus(CControlUI* pControl) {
    if (m_pFocus == pControl) return;
    m_pFocus = pControl;
    Invalidate();
}

bool CPaintManagerUI::ShowsFocusMark() const { return m_bFocusMark; }

CControlUI* CPaintManagerUI::GetHoverControl() const { return m_pHot; }

SIZE CPaintManagerUI::GetInitSize() const { return m_szInitSize; }
void CPaintManagerUI::SetInitSize(int cx, int cy) {
    m_szInitSize = SIZE{cx, cy};
    IWindowHostUI* host = GetHost();
    // A size with a zero or negative side is stored but does not resize the window.
    if (host && cx > 0 && cy > 0) host->SetInitialSize(cx, cy);
}
RECT& CPaintManagerUI::GetSizeBox() { return m_rcSizeBox; }
void CPaintManagerUI::SetSizeBox(const RECT& rcSizeBox) { m_rcSizeBox = rcSizeBox; }
RECT& CPaintManagerUI::GetCaptionRect() { return m_rcCaption; }
void CPaintManagerUI::SetCaptionRect(const RECT& rcCaption) { m_rcCaption = rcCaption; }
SIZE CPaintManagerUI::GetRoundCorner() const { return m_szRoundCorner; }
void CPaintManagerUI::SetRoundCorner(int cx, int cy) { m_szRoundCorner = SIZE{cx, cy}; }
SIZE CPaintManagerUI::GetMinInfo() const { return m_szMinWindow; }
void CPaintManagerUI::SetMinInfo(int cx, int cy) {
    m_szMinWindow = SIZE{cx, cy};
    // Negative values are stored as given, but the host gets 0 for them: (-1, 300) becomes 0 by
    // 300.
    if (IWindowHostUI* host = GetHost()) host->SetMinimumSize(std::max(0, cx), std::max(0, cy));
}
SIZE CPaintManagerUI::GetMaxInfo() const { return m_szMaxWindow; }
void CPaintManagerUI::SetMaxInfo(int cx, int cy) { m_szMaxWindow = SIZE{cx, cy}; }

void CPaintManagerUI::AddFont(int id, const TFontInfo& font, bool bDefault) {
    // An id used again replaces its font. The default is a separate copy, so replacing that id
    // later without bDefault leaves the default as it was.
    m_fonts[id] = font;
    if (bDefault) m_defaultFont = font;
    Invalidate();
}
const TFontInfo& CPaintManagerUI::GetFontInfo(int id) const {
    auto it = m_fonts.find(id);
    return it == m_fonts.end() ? m_defaultFont : it->second;
}
DWORD CPaintManagerUI::GetDefaultTextColor() const { return m_dwDefaultTextColor; }
void CPaintManagerUI::SetDefaultTextColor(DWORD dwColor) { m_dwDefaultTextColor = dwColor; }
DWORD CPaintManagerUI::GetDefaultDisabledColor() const { return m_dwDefaultDisabledColor; }

void CPaintManagerUI::NeedUpdate() {
    m_bUpdateNeeded = true;
    Invalidate();
    if (IWindowHostUI* host = GetHost()) host->ScheduleLayout();
}

void CPaintManagerUI::Invalidate() {
    // Controls ask at every change, hundreds of times while a page is built;
    // one request until the next paint is enough.
    if (m_bPaintPending) return;
    // The flag is set only when a host takes the request. Without one it stays false, so a call
    // made once the window exists still gets through.
    if (IWindowHostUI* host = GetHost()) {
        m_bPaintPending = true;
        host->Invalidate();
    }
}

// Pointers are compared and cleared, and the control is never dereferenced here. A new member that
// points at a control needs a line here too.
void CPaintManagerUI::ReapObjects(CControlUI* pControl) {
    if (m_pFocus == pControl) m_pFocus = nullptr;
    if (m_pHot == pControl) m_pHot = nullptr;
    if (m_pPushed == pControl) m_pPushed = nullptr;
    if (m_pRoot == pControl) m_pRoot = nullptr;
    if (m_pDropped == pControl) CloseDropDown();
    if (IWindowHostUI* host = GetHost()) host->DropField(pControl);
}

bool CPaintManagerUI::ShowDropDown(CControlUI* pCombo) {
    IWindowHostUI* host = GetHost();
    if (!host || !pCombo) return false;
    // One list is open at a time. The earlier one closes first, and the new combo is recorded only
    // once the host has opened its list, so a failure leaves none recorded.
    CloseDropDown();
    if (!host->ShowDropDown(pCombo)) return false;
    m_pDropped = pCombo;
    Invalidate();
    return true;
}

void CPaintManagerUI::CloseDropDown() {
    const bool wasDropped = m_pDropped != nullptr;
    // Cleared before the host is called, so that a DropDownClosed arriving during that call finds
    // nothing open. The host is called even when no combo is recorded.
    m_pDropped = nullptr;
    if (IWindowHostUI* host = GetHost()) host->CloseDropDown();
    if (wasDropped) Invalidate();
}

CControlUI* CPaintManagerUI::GetDroppedCombo() const { return m_pDropped; }

// For a list that the window closed itself: the state is updated without calling the host back.
void CPaintManagerUI::DropDownClosed() {
    if (m_pDropped) Invalidate();
    m_pDropped = nullptr;
}

void CPaintManagerUI::OnWindowPainted() {
    if (m_bWindowInitSent || !m_pRoot) return;
    // Set before sending, so that a paint caused by a handler cannot send "windowinit" twice. A
    // paint without a root does not use up the one notification.
    m_bWindowInitSent = true;
    SendNotify(m_pRoot, L"windowinit");
}

void CPaintManagerUI::DetachWindow() {
    // Must come before the handle is cleared, as the host can no longer be found afterwards.
    CloseDropDown();
    m_hWndPaint = nullptr;
    m_bPaintPending = false;
}

void CPaintManagerUI::UpdateNativeField(CControlUI* pControl) {
    if (IWindowHostUI* host = GetHost()) host->SyncField(pControl);
}
