#include "platform/ui/uimanager.h"

#include <QFileInfo>

#include <algorithm>
#include <chrono>

#include "platform/os/paths.h"
#include "platform/ui/uiapp_qt.h"
#include "platform/ui/uicombo.h"
#include "platform/ui/uiedit.h"
#include "platform/ui/uirender_qt.h"
#include "platform/ui/uiwinapi.h"
#include "platform/ui/windowhost_qt.h"

namespace {

std::wstring g_resourcePath;
HINSTANCE g_instance = nullptr;

DWORD NowMs() {
    using namespace std::chrono;
    return static_cast<DWORD>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

CWindowHost* HostOf(HWND hWnd) { return uiapp::HostOf(hWnd); }

}  // namespace

CPaintManagerUI::CPaintManagerUI() { m_defaultFont.sFontName = L"WenQuanYi Micro Hei"; }

CPaintManagerUI::~CPaintManagerUI() {
    if (CWindowHost* host = HostOf(m_hWndPaint)) {
        host->CloseDropDown();
        if (host->Manager() == this) host->SetManager(nullptr);
    }
    m_hWndPaint = nullptr;
    CControlUI* root = m_pRoot;
    m_pRoot = nullptr;
    delete root;
    FlushDelayedCleanup();
}

void CPaintManagerUI::SetInstance(HINSTANCE hInst) {
    g_instance = hInst;
    uiapp::EnsureApplication();
}
HINSTANCE CPaintManagerUI::GetInstance() { return g_instance; }
bool CPaintManagerUI::IsAvailable() { return uiapp::EnsureApplication(); }

std::wstring CPaintManagerUI::GetInstancePath() {
    return uiapp::FromQ(QString::fromStdString(qv::os::ExecutableDir())) + L"/";
}

void CPaintManagerUI::SetResourcePath(const std::wstring& path) {
    g_resourcePath = path;
    while (g_resourcePath.size() > 1 && g_resourcePath.back() == L'/') g_resourcePath.pop_back();
}
std::wstring CPaintManagerUI::GetResourcePath() { return g_resourcePath; }

std::wstring CPaintManagerUI::GetIconFile(UINT nRes) {
    for (const wchar_t* ext : {L".svg", L".png"}) {
        const std::wstring path = g_resourcePath + L"/icon" + std::to_wstring(nRes) + ext;
        if (QFileInfo::exists(uiapp::ToQ(path))) return path;
    }
    return std::wstring();
}

void CPaintManagerUI::MessageLoop() {
    if (uiapp::QuitPending()) {
        uiapp::ConsumeQuit();
        return;
    }
    uiapp::RunMainLoop();
}
bool CPaintManagerUI::IsQuitPending() { return uiapp::QuitPending(); }
int CPaintManagerUI::GetQuitCode() { return uiapp::QuitCode(); }

void CPaintManagerUI::Term() {
    for (HWND hWnd : uiapp::LiveWindows()) DestroyWindow(hWnd);
    uiapp::RunFinals();
    ClearRenderCaches();
    uiapp::Shutdown();
}

void CPaintManagerUI::Init(HWND hWnd) {
    m_hWndPaint = hWnd;
    m_bPaintPending = false;
    if (CWindowHost* host = HostOf(hWnd)) host->SetManager(this);
}

HWND CPaintManagerUI::GetPaintWindow() const { return m_hWndPaint; }

bool CPaintManagerUI::AttachDialog(CControlUI* pControl) {
    if (!pControl) return false;
    if (m_pRoot && m_pRoot != pControl) AddDelayedCleanup(m_pRoot);
    m_pRoot = pControl;
    m_pRoot->SetManager(this, nullptr, true);
    NeedUpdate();
    if (CWindowHost* host = HostOf(m_hWndPaint)) host->SyncAllFields(m_pRoot);
    return true;
}

CControlUI* CPaintManagerUI::GetRoot() const { return m_pRoot; }

bool CPaintManagerUI::AddNotifier(INotifyUI* pNotifier) {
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
    msg.dwTimestamp = NowMs();
    msg.ptMouse = m_ptLastMouse;
    BeginEvent();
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

bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    lRes = 0;
    switch (uMsg) {
        case WM_SIZE:
            NeedUpdate();
            return false;
        case WM_MOUSEMOVE:
        case WM_MOUSELEAVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_MOUSEWHEEL:
            HandleMouse(uMsg, wParam, lParam);
            return false;
        case WM_KEYDOWN:
            if (m_pFocus) {
                TEventUI event;
                event.Type = UIEVENT_KEYDOWN;
                event.pSender = m_pFocus;
                event.chKey = static_cast<wchar_t>(wParam);
                event.wParam = wParam;
                event.dwTimestamp = NowMs();
                BeginEvent();
                m_pFocus->Event(event);
                EndEvent();
            }
            return false;
        default:
            return false;
    }
}

void CPaintManagerUI::HandleMouse(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (uMsg != WM_MOUSELEAVE) m_ptLastMouse = pt;
    BeginEvent();
    TEventUI event;
    event.ptMouse = pt;
    event.wParam = wParam;
    event.lParam = lParam;
    event.dwTimestamp = NowMs();
    switch (uMsg) {
        case WM_MOUSELEAVE:
            SetHot(nullptr, pt);
            break;
        case WM_MOUSEMOVE: {
            CControlUI* hit = FindControl(pt);
            SetHot(hit, pt);
            CControlUI* target = m_pPushed ? m_pPushed : hit;
            if (target) {
                event.Type = UIEVENT_MOUSEMOVE;
                event.pSender = target;
                target->Event(event);
            }
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (m_bFocusMark && m_pFocus) m_pFocus->Invalidate();
            m_bFocusMark = false;
            CControlUI* hit = FindControl(pt);
            if (!hit || !hit->IsEnabled()) break;
            SetHot(hit, pt);
            m_pPushed = hit;
            event.Type = uMsg == WM_LBUTTONDOWN ? UIEVENT_BUTTONDOWN : UIEVENT_DBLCLICK;
            event.pSender = hit;
            hit->Event(event);
            break;
        }
        case WM_LBUTTONUP: {
            CControlUI* pushed = m_pPushed;
            m_pPushed = nullptr;
            if (pushed) {
                event.Type = UIEVENT_BUTTONUP;
                event.pSender = pushed;
                pushed->Event(event);
            }
            break;
        }
        case WM_RBUTTONDOWN: {
            CControlUI* hit = FindControl(pt);
            if (hit && hit->IsEnabled()) {
                event.Type = UIEVENT_RBUTTONDOWN;
                event.pSender = hit;
                hit->Event(event);
            }
            break;
        }
        case WM_MOUSEWHEEL: {
            CControlUI* hit = FindControl(pt);
            if (hit) {
                event.Type = UIEVENT_SCROLLWHEEL;
                event.pSender = hit;
                event.lParam = static_cast<short>(HIWORD(wParam));
                hit->Event(event);
            }
            break;
        }
        default:
            break;
    }
    EndEvent();
}

void CPaintManagerUI::SetHot(CControlUI* pControl, POINT pt) {
    if (pControl == m_pHot) return;
    TEventUI event;
    event.ptMouse = pt;
    event.dwTimestamp = NowMs();
    if (CControlUI* old = m_pHot) {
        m_pHot = nullptr;
        event.Type = UIEVENT_MOUSELEAVE;
        event.pSender = old;
        old->Event(event);
    }
    m_pHot = pControl;
    if (m_pHot) {
        event.Type = UIEVENT_MOUSEENTER;
        event.pSender = m_pHot;
        m_pHot->Event(event);
    }
}

void CPaintManagerUI::BeginEvent() { ++m_iEventDepth; }

void CPaintManagerUI::EndEvent() {
    if (--m_iEventDepth == 0) FlushDelayedCleanup();
}

CControlUI* CPaintManagerUI::FindControl(const std::wstring& name) const {
    return m_pRoot ? m_pRoot->FindByName(name) : nullptr;
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
    const_cast<CPaintManagerUI*>(this)->EnsureLayout();
    return m_pRoot ? m_pRoot->FindAtPoint(pt) : nullptr;
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* pParent, const std::wstring& name) const {
    return pParent ? pParent->FindByName(name) : nullptr;
}

CControlUI* CPaintManagerUI::GetFocus() const { return m_pFocus; }

void CPaintManagerUI::SetFocus(CControlUI* pControl) {
    CControlUI* old = m_pFocus;
    m_pFocus = pControl;
    if (old != pControl) {
        if (old) old->Invalidate();
        if (pControl) pControl->Invalidate();
    }
    CWindowHost* host = HostOf(m_hWndPaint);
    if (!host) return;
    if (auto* edit = dynamic_cast<CEditUI*>(pControl)) {
        host->FocusField(edit);
    } else {
        host->FocusHost();
    }
}

void CPaintManagerUI::NoteNativeFocus(CControlUI* pControl) {
    if (m_pFocus == pControl) return;
    if (m_pFocus) m_pFocus->Invalidate();
    m_pFocus = pControl;
    if (m_pFocus) m_pFocus->Invalidate();
}

CControlUI* CPaintManagerUI::GetHoverControl() const { return m_pHot; }

SIZE CPaintManagerUI::GetInitSize() const { return m_szInitSize; }
void CPaintManagerUI::SetInitSize(int cx, int cy) {
    m_szInitSize = SIZE{cx, cy};
    CWindowHost* host = HostOf(m_hWndPaint);
    if (host && !host->isVisible() && cx > 0 && cy > 0) host->resize(cx, cy);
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
    if (CWindowHost* host = HostOf(m_hWndPaint)) host->setMinimumSize(std::max(0, cx), std::max(0, cy));
}
SIZE CPaintManagerUI::GetMaxInfo() const { return m_szMaxWindow; }
void CPaintManagerUI::SetMaxInfo(int cx, int cy) { m_szMaxWindow = SIZE{cx, cy}; }

void CPaintManagerUI::AddFont(int id, const TFontInfo& font, bool bDefault) {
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
    if (CWindowHost* host = HostOf(m_hWndPaint)) host->ScheduleLayout();
}

void CPaintManagerUI::Invalidate() {
    // Controls ask at every change, hundreds of times while a page is built;
    // one request until the next paint is enough.
    if (m_bPaintPending) return;
    if (CWindowHost* host = HostOf(m_hWndPaint)) {
        m_bPaintPending = true;
        host->update();
    }
}

void CPaintManagerUI::EnsureLayout() {
    if (Layout()) Invalidate();
}

bool CPaintManagerUI::Layout() {
    if (!m_pRoot || !m_bUpdateNeeded) return false;
    m_bUpdateNeeded = false;
    CWindowHost* host = HostOf(m_hWndPaint);
    RECT rc = m_pRoot->GetPos();
    if (host) rc = RECT{0, 0, host->width(), host->height()};
    m_pRoot->SetPos(rc, false);
    if (host) host->SyncAllFields(m_pRoot);
    return true;
}

void CPaintManagerUI::AddDelayedCleanup(CControlUI* pControl) {
    if (!pControl) return;
    CWindowHost* host = HostOf(m_hWndPaint);
    pControl->ForEach([this, host](CControlUI* control) {
        if (m_pFocus == control) m_pFocus = nullptr;
        if (m_pHot == control) m_pHot = nullptr;
        if (m_pDropped == control) CloseDropDown();
        if (host) host->DropField(control);
    });
    if (m_iEventDepth > 0) {
        m_delayedCleanup.push_back(pControl);
    } else {
        delete pControl;
    }
}

void CPaintManagerUI::FlushDelayedCleanup() {
    while (!m_delayedCleanup.empty()) {
        std::vector<CControlUI*> items;
        items.swap(m_delayedCleanup);
        for (CControlUI* control : items) delete control;
    }
}

void CPaintManagerUI::ReapObjects(CControlUI* pControl) {
    if (m_pFocus == pControl) m_pFocus = nullptr;
    if (m_pHot == pControl) m_pHot = nullptr;
    if (m_pPushed == pControl) m_pPushed = nullptr;
    if (m_pRoot == pControl) m_pRoot = nullptr;
    if (m_pDropped == pControl) CloseDropDown();
    if (CWindowHost* host = HostOf(m_hWndPaint)) host->DropField(pControl);
}

bool CPaintManagerUI::ShowDropDown(CComboUI* pCombo) {
    CWindowHost* host = HostOf(m_hWndPaint);
    if (!host || !pCombo) return false;
    CloseDropDown();
    if (!host->ShowDropDown(pCombo)) return false;
    m_pDropped = pCombo;
    pCombo->Invalidate();
    return true;
}

void CPaintManagerUI::CloseDropDown() {
    CComboUI* dropped = m_pDropped;
    m_pDropped = nullptr;
    if (CWindowHost* host = HostOf(m_hWndPaint)) host->CloseDropDown();
    if (dropped) dropped->Invalidate();
}

CComboUI* CPaintManagerUI::GetDroppedCombo() const { return m_pDropped; }

void CPaintManagerUI::DropDownClosed() {
    if (m_pDropped) m_pDropped->Invalidate();
    m_pDropped = nullptr;
}

void CPaintManagerUI::PaintTo(CRenderContext& ctx, const RECT& rcPaint, bool bWhole) {
    m_bPaintPending = false;
    // A layout moves anything anywhere: a paint of part of the window asks
    // for the rest.
    if (Layout() && !bWhole) Invalidate();
    if (m_pRoot && m_pRoot->IsVisible()) m_pRoot->DoPaint(ctx, rcPaint);
}

bool CPaintManagerUI::CoversWindow() const {
    // The root is always laid out over the whole window.
    if (!m_pRoot || !m_pRoot->IsVisible()) return false;
    const SIZE round = m_pRoot->GetBorderRound();
    return (m_pRoot->GetBkColor() >> 24) == 0xFF && round.cx == 0 && round.cy == 0;
}

void CPaintManagerUI::OnWindowPainted() {
    if (m_bWindowInitSent || !m_pRoot) return;
    m_bWindowInitSent = true;
    SendNotify(m_pRoot, L"windowinit");
}

void CPaintManagerUI::DetachWindow() {
    CloseDropDown();
    m_hWndPaint = nullptr;
    m_bPaintPending = false;
}

void CPaintManagerUI::UpdateNativeField(CControlUI* pControl) {
    auto* edit = dynamic_cast<CEditUI*>(pControl);
    CWindowHost* host = HostOf(m_hWndPaint);
    if (edit && host) host->SyncField(edit);
}
