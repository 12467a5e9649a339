#include "platform/ui/uicontrol.h"

#include <algorithm>

#include "platform/ui/uiattr.h"
#include "platform/ui/uimanager.h"
#include "platform/ui/uirect.h"
#include "platform/ui/uirender.h"

namespace {

constexpr DWORD kFocusMarkColor = 0xFF2E5AAC;

}  // namespace

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
    // Gives the manager the chance to drop its references while this object's base part still
    // exists. A control that was never attached has nothing to report.
    if (m_pManager) m_pManager->ReapObjects(this);
}

std::wstring CControlUI::GetClass() const { return L"Control"; }

std::wstring CControlUI::GetName() const { return m_sName; }
void CControlUI::SetName(const std::wstring& name) { m_sName = name; }
std::wstring CControlUI::GetText() const { return m_sText; }
void CControlUI::SetText(const std::wstring& text) {
    // Equal text returns early, so refreshing a label with the same value costs no repaint.
    if (m_sText == text) return;
    m_sText = text;
    Invalidate();
}
std::wstring CControlUI::GetToolTip() const { return m_sToolTip; }
void CControlUI::SetToolTip(const std::wstring& text) { m_sToolTip = text; }
std::wstring CControlUI::GetUserData() const { return m_sUserData; }
void CControlUI::SetUserData(const std::wstring& text) { m_sUserData = text; }
UINT_PTR CControlUI::GetTag() const { return m_pTag; }
void CControlUI::SetTag(UINT_PTR tag) { m_pTag = tag; }

// A repeated name overwrites the earlier value.
void CControlUI::AddCustomAttribute(const std::wstring& name, const std::wstring& value) {
    m_mCustomAttrs[name] = value;
}
// An absent attribute and one stored with an empty value both give an empty string;
// HasCustomAttribute tells them apart.
std::wstring CControlUI::GetCustomAttribute(const std::wstring& name) const {
    auto it = m_mCustomAttrs.find(name);
    return it == m_mCustomAttrs.end() ? std::wstring() : it->second;
}
bool CControlUI::HasCustomAttribute(const std::wstring& name) const {
    return m_mCustomAttrs.count(name) != 0;
}
bool CControlUI::RemoveCustomAttribute(const std::wstring& name) {
    return m_mCustomAttrs.erase(name) != 0;
}

// Names are matched exactly, including case, and a name that matches nothing is kept as a custom
// attribute. Range rules stay in the setters: a parsed width of -5 is ignored, while a parsed
// minwidth of -5 is stored as 0.
void CControlUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    using namespace uiattr;
    if (name == L"name") {
        SetName(value);
    } else if (name == L"text") {
        SetText(value);
    } else if (name == L"tooltip") {
        SetToolTip(value);
    } else if (name == L"userdata") {
        SetUserData(value);
    } else if (name == L"pos") {
        SetFloatPos(ParseRect(value));
    } else if (name == L"float") {
        SetFloat(ParseBool(value));
    } else if (name == L"padding") {
        SetPadding(ParseRect(value));
    } else if (name == L"width") {
        SetFixedWidth(ParseInt(value));
    } else if (name == L"height") {
        SetFixedHeight(ParseInt(value));
    } else if (name == L"minwidth") {
        SetMinWidth(ParseInt(value));
    } else if (name == L"maxwidth") {
        SetMaxWidth(ParseInt(value));
    } else if (name == L"minheight") {
        SetMinHeight(ParseInt(value));
    } else if (name == L"maxheight") {
        SetMaxHeight(ParseInt(value));
    } else if (name == L"bkcolor") {
        SetBkColor(ParseColor(value));
    } else if (name == L"bkimage") {
        SetBkImage(value);
    } else if (name == L"bordercolor") {
        SetBorderColor(ParseColor(value));
    } else if (name == L"focusbordercolor") {
        SetFocusBorderColor(ParseColor(value));
    } else if (name == L"bordersize") {
        SetBorderSize(ParseInt(value));
    } else if (name == L"borderround") {
        SetBorderRound(ParseSize(value));
    } else if (name == L"visible") {
        SetVisible(ParseBool(value));
    } else if (name == L"enabled") {
        SetEnabled(ParseBool(value));
    } else if (name == L"mouse") {
        SetMouseEnabled(ParseBool(value));
    } else if (name == L"cursor") {
        // Any value other than exactly "hand" selects the arrow.
        SetHandCursor(value == L"hand");
    } else {
        AddCustomAttribute(name, value);
    }
}

// Goes through the virtual SetAttribute, so a derived class sees its own attributes here too.
void CControlUI::ApplyAttributeList(const std::wstring& list) {
    uiattr::ForEachAttribute(list, [this](const std::wstring& name, const std::wstring& value) {
        SetAttribute(name, value);
    });
}

CPaintManagerUI* CControlUI::GetManager() const { return m_pManager; }

void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    // Hover belongs to a window: a control moved out of one is not under the mouse.
    if (m_pManager != pManager) m_bHot = false;
    // Must run before m_pManager is overwritten, since the old manager is the one to be told.
    // Moving to another parent under the same manager skips this and keeps the hover state.
    if (m_pManager && m_pManager != pManager) m_pManager->ReapObjects(this);
    m_pManager = pManager;
    m_pParent = pParent;
    // Comes after both pointers are set, so the request reaches the new manager.
    if (bInit) NeedUpdate();
}

CControlUI* CControlUI::GetParent() const { return m_pParent; }

// An empty search name matches nothing, otherwise the first unnamed control would be returned.
CControlUI* CControlUI::FindByName(const std::wstring& name) {
    return (!name.empty() && m_sName == name) ? this : nullptr;
}

// The enabled flag is not consulted, so a disabled control is still found; one with the mouse
// switched off is not.
CControlUI* CControlUI::FindAtPoint(POINT pt) {
    if (!m_bVisible || !m_bMouseEnabled) return nullptr;
    return CDuiRect(m_rcItem).IsPtIn(pt) ? this : nullptr;
}

void CControlUI::ForEach(const std::function<void(CControlUI*)>& visit) { visit(this); }

// Two separate flags must both be true: the control's own wish and the state passed down by its
// parent. Keeping them apart lets a control hidden by itself stay hidden when its parent is shown
// again.
bool CControlUI::IsVisible() const { return m_bVisible && m_bInternVisible; }
void CControlUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible) return;
    m_bVisible = bVisible;
    NeedParentUpdate();
}
void CControlUI::SetInternVisible(bool bVisible) {
    // Under a hidden ancestor a control stays hidden, whoever asks.
    if (bVisible && m_pParent && !m_pParent->IsVisible()) bVisible = false;
    // Compared after the correction above, so asking to show an already hidden control under a
    // hidden parent triggers no layout.
    if (m_bInternVisible == bVisible) return;
    m_bInternVisible = bVisible;
    NeedParentUpdate();
}
bool CControlUI::IsEnabled() const { return m_bEnabled; }
void CControlUI::SetEnabled(bool bEnable) {
    if (m_bEnabled == bEnable) return;
    m_bEnabled = bEnable;
    Invalidate();
}
bool CControlUI::IsMouseEnabled() const { return m_bMouseEnabled; }
void CControlUI::SetMouseEnabled(bool bEnable) { m_bMouseEnabled = bEnable; }
// Focus is recorded in the manager, not here, so a control without a manager is never focused.
bool CControlUI::IsFocused() const { return m_pManager && m_pManager->GetFocus() == this; }
void CControlUI::SetFocus() {
    if (m_pManager) m_pManager->SetFocus(this);
}

const RECT& CControlUI::GetPos() const { return m_rcItem; }
// An inverted rectangle collapses to zero size instead of giving a negative one: left 50 with
// right 30 becomes right 50, width 0.
void CControlUI::SetPos(RECT rc, bool bNeedInvalidate) {
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    m_rcItem = rc;
    m_bUpdateNeeded = false;
    if (bNeedInvalidate) Invalidate();
}
int CControlUI::GetWidth() const { return m_rcItem.right - m_rcItem.left; }
int CControlUI::GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
RECT CControlUI::GetPadding() const { return m_rcPadding; }
void CControlUI::SetPadding(RECT rcPadding) {
    m_rcPadding = rcPadding;
    NeedParentUpdate();
}
int CControlUI::GetFixedWidth() const { return m_cxyFixed.cx; }
// Negative widths are ignored and leave the old value, unlike the minimum and maximum setters,
// which raise them to 0. Zero is accepted and removes the fixed width.
void CControlUI::SetFixedWidth(int cx) {
    if (cx < 0 || cx == m_cxyFixed.cx) return;
    m_cxyFixed.cx = cx;
    NeedParentUpdate();
}
int CControlUI::GetFixedHeight() const { return m_cxyFixed.cy; }
void CControlUI::SetFixedHeight(int cy) {
    if (cy < 0 || cy == m_cxyFixed.cy) return;
    m_cxyFixed.cy = cy;
    NeedParentUpdate();
}
int CControlUI::GetMinWidth() const { return m_cxyMin.cx; }
void CControlUI::SetMinWidth(int cx) {
    m_cxyMin.cx = std::max(0, cx);
    NeedParentUpdate();
}
int CControlUI::GetMaxWidth() const { return m_cxyMax.cx; }
void CControlUI::SetMaxWidth(int cx) {
    m_cxyMax.cx = std::max(0, cx);
    NeedParentUpdate();
}
int CControlUI::GetMinHeight() const { return m_cxyMin.cy; }
void CControlUI::SetMinHeight(int cy) {
    m_cxyMin.cy = std::max(0, cy);
    NeedParentUpdate();
}
int CControlUI::GetMaxHeight() const { return m_cxyMax.cy; }
void CControlUI::SetMaxHeight(int cy) {
    m_cxyMax.cy = std::max(0, cy);
    NeedParentUpdate();
}
bool CControlUI::IsFloat() const { return m_bFloat; }
void CControlUI::SetFloat(bool bFloat) {
    m_bFloat = bFloat;
    NeedParentUpdate();
}
RECT CControlUI::GetFloatPos() const { return m_rcFloatPos; }
void CControlUI::SetFloatPos(RECT rc) {
    m_rcFloatPos = rc;
    NeedParentUpdate();
}
// Ignores the available space; a 0 on either axis means no fixed size there.
SIZE CControlUI::EstimateSize(SIZE) { return m_cxyFixed; }

DWORD CControlUI::GetBkColor() const { return m_dwBkColor; }
void CControlUI::SetBkColor(DWORD dwColor) {
    m_dwBkColor = dwColor;
    Invalidate();
}
std::wstring CControlUI::GetBkImage() const { return m_sBkImage; }
void CControlUI::SetBkImage(const std::wstring& file) {
    m_sBkImage = file;
    Invalidate();
}
DWORD CControlUI::GetBorderColor() const { return m_dwBorderColor; }
void CControlUI::SetBorderColor(DWORD dwColor) {
    m_dwBorderColor = dwColor;
    Invalidate();
}
DWORD CControlUI::GetFocusBorderColor() const { return m_dwFocusBorderColor; }
void CControlUI::SetFocusBorderColor(DWORD dwColor) {
    m_dwFocusBorderColor = dwColor;
    Invalidate();
}
int CControlUI::GetBorderSize() const { return m_nBorderSize; }
void CControlUI::SetBorderSize(int nSize) {
    m_nBorderSize = std::max(0, nSize);
    Invalidate();
}
SIZE CControlUI::GetBorderRound() const { return m_cxyBorderRound; }
void CControlUI::SetBorderRound(SIZE cxyRound) {
    m_cxyBorderRound = cxyRound;
    Invalidate();
}
bool CControlUI::IsHandCursor() const { return m_bHandCursor; }
void CControlUI::SetHandCursor(bool bHand) { m_bHandCursor = bHand; }

void CControlUI::Invalidate() {
    if (m_pManager) m_pManager->Invalidate();
}
bool CControlUI::IsUpdateNeeded() const { return m_bUpdateNeeded; }
// The mark is set even without a manager and stays until SetPos clears it.
void CControlUI::NeedUpdate() {
    m_bUpdateNeeded = true;
    if (m_pManager) m_pManager->NeedUpdate();
}
// A change of size or visibility can move the siblings, so the parent has to lay out again. A root
// has no parent and marks itself.
void CControlUI::NeedParentUpdate() {
    if (m_pParent) {
        m_pParent->NeedUpdate();
    } else {
        NeedUpdate();
    }
}

void CControlUI::Event(TEventUI& event) { DoEvent(event); }

// Wheel events climb from parent to parent until a class handles them, and end at the root. Other
// event types stop here.
void CControlUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_SCROLLWHEEL && m_pParent) m_pParent->DoEvent(event);
}

// A true result tells the calling DoEvent that the event was a hover change and has been dealt
// with.
bool CControlUI::TrackHover(const TEventUI& event) {
    if (event.Type != UIEVENT_MOUSEENTER && event.Type != UIEVENT_MOUSELEAVE) return false;
    m_bHot = event.Type == UIEVENT_MOUSEENTER;
    Invalidate();
    return true;
}

// The base performs no action and just reports whether a click may act.
bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

// The dirty rectangle serves only to skip controls outside it; the painters are given the full
// item rectangle. Their order is the stacking order, with the border last so that it lies over the
// image and text.
void CControlUI::DoPaint(CRenderContext& ctx, const RECT& rcPaint) {
    CDuiRect clip(rcPaint);
    if (!clip.Intersect(m_rcItem)) return;
    PaintBkColor(ctx);
    PaintBkImage(ctx);
    PaintStatusImage(ctx);
    PaintText(ctx);
    PaintBorder(ctx);
}

void CControlUI::AddOpaqueRects(const RECT&, std::vector<RECT>&) const {}

void CControlUI::PaintBkColor(CRenderContext& ctx) { ctx.FillRect(m_rcItem, m_dwBkColor, m_cxyBorderRound); }
void CControlUI::PaintBkImage(CRenderContext& ctx) { ctx.DrawImage(m_rcItem, m_sBkImage); }
void CControlUI::PaintStatusImage(CRenderContext&) {}
void CControlUI::PaintText(CRenderContext&) {}
void CControlUI::PaintBorder(CRenderContext& ctx) {
    DWORD color = (IsFocused() && m_dwFocusBorderColor) ? m_dwFocusBorderColor : m_dwBorderColor;
    ctx.DrawBorder(m_rcItem, color, m_nBorderSize, m_cxyBorderRound);
    // Where the keyboard is, for a cashier moving with Tab.
    if (IsFocused() && m_pManager && m_pManager->ShowsFocusMark()) {
        ctx.DrawBorder(m_rcItem, kFocusMarkColor, 2, m_cxyBorderRound);
    }
}
