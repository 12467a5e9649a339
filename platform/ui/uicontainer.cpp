/*
 * Holds child controls, owns them, and lays them out, scrolls, hit-tests and paints them. Changes
 * to children or settings ask for an update, and SetPos later places the children: stacked on each
 * other in the plain container, in a column, in a row, or as pages of which the selected one
 * shows. A layout that scrolls must call SetContentExtent before GetContentRect, because the
 * scroll range decides whether the scroll bar takes width from the content. Painting and hit
 * testing use the same content rectangle and opposite child orders.
 */
#include "platform/ui/uicontainer.h"

#include <algorithm>
#include <map>

#include "platform/ui/uiattr.h"
#include "platform/ui/uimanager.h"
#include "platform/ui/uirect.h"
#include "platform/ui/uirender.h"

namespace {

constexpr int kScrollBarWidth = 8;
constexpr int kWheelStep = 60;
constexpr int kLineStep = 30;

}  // namespace

CContainerUI::CContainerUI() = default;

// The list is emptied before the children are deleted, so that nothing reached from a child's
// destructor finds a half-destroyed list.
CContainerUI::~CContainerUI() {
    std::vector<CControlUI*> items;
    items.swap(m_items);
    for (CControlUI* item : items) delete item;
}

std::wstring CContainerUI::GetClass() const { return L"Container"; }

// Out-of-range indexes, -1 included, give null, so callers can pass the result of a failed search.
CControlUI* CContainerUI::GetItemAt(int iIndex) const {
    if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return nullptr;
    return m_items[iIndex];
}

int CContainerUI::GetItemIndex(CControlUI* pControl) const {
    auto it = std::find(m_items.begin(), m_items.end(), pControl);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

// iIndex is the position after the move, since the child is taken out first: in A, B, C, moving A
// to 2 gives B, C, A.
bool CContainerUI::SetItemIndex(CControlUI* pControl, int iIndex) {
    int from = GetItemIndex(pControl);
    if (from < 0 || iIndex < 0 || iIndex >= GetCount()) return false;
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + iIndex, pControl);
    NeedUpdate();
    return true;
}

int CContainerUI::GetCount() const { return static_cast<int>(m_items.size()); }

bool CContainerUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

bool CContainerUI::AddAt(CControlUI* pControl, int iIndex) {
    // An index equal to the count appends. A null or already held child is refused, since a child
    // listed twice would be deleted twice. On false the caller still owns the control.
    if (!pControl || iIndex < 0 || iIndex > GetCount() || GetItemIndex(pControl) >= 0) return false;
    m_items.insert(m_items.begin() + iIndex, pControl);
    pControl->SetManager(m_pManager, this, true);
    // A child added to a hidden container is hidden along with it.
    pControl->SetInternVisible(IsVisible());
    NeedUpdate();
    return true;
}

bool CContainerUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    return RemoveAt(GetItemIndex(pControl), bDoNotDestroy);
}

// With bDoNotDestroy the child is only detached and belongs to the caller again; otherwise the
// container disposes of it and the pointer must not be used further.
bool CContainerUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    CControlUI* pControl = GetItemAt(iIndex);
    if (!pControl) return false;
    m_items.erase(m_items.begin() + iIndex);
    if (bDoNotDestroy) {
        pControl->SetManager(nullptr, nullptr, false);
    } else {
        DestroyChild(pControl);
    }
    NeedUpdate();
    return true;
}

void CContainerUI::RemoveAll() {
    std::vector<CControlUI*> items;
    // Children are disposed of from a local list, so the container is already empty while they go.
    items.swap(m_items);
    for (CControlUI* item : items) DestroyChild(item);
    m_iScrollPos = 0;
    NeedUpdate();
}

// With a manager the child is handed over for later deletion, so a child may be removed while its
// own event is being handled. Without one it is deleted at once.
void CContainerUI::DestroyChild(CControlUI* pControl) {
    if (m_pManager) {
        m_pManager->AddDelayedCleanup(pControl);
    } else {
        delete pControl;
    }
}

// Searches depth first in child order, and the first match wins. An empty name matches nothing, so
// unnamed controls are not found by accident.
CControlUI* CContainerUI::FindSubControl(const std::wstring& name) {
    if (name.empty()) return nullptr;
    for (CControlUI* item : m_items) {
        if (CControlUI* found = item->FindByName(name)) return found;
    }
    return nullptr;
}

RECT CContainerUI::GetInset() const { return m_rcInset; }
void CContainerUI::SetInset(RECT rcInset) {
    m_rcInset = rcInset;
    NeedUpdate();
}
int CContainerUI::GetChildPadding() const { return m_iChildPadding; }
void CContainerUI::SetChildPadding(int iPadding) {
    m_iChildPadding = iPadding;
    NeedUpdate();
}
UINT CContainerUI::GetChildAlign() const { return m_uChildAlign; }
void CContainerUI::SetChildAlign(UINT uAlign) {
    m_uChildAlign = uAlign;
    NeedUpdate();
}

void CContainerUI::EnableScrollBar(bool bEnableVertical) {
    m_bScrollEnabled = bEnableVertical;
    NeedUpdate();
}
bool CContainerUI::IsScrollBarEnabled() const { return m_bScrollEnabled; }
SIZE CContainerUI::GetScrollPos() const { return SIZE{0, m_iScrollPos}; }
SIZE CContainerUI::GetScrollRange() const { return SIZE{0, m_iScrollRange}; }
void CContainerUI::SetScrollPos(SIZE szPos) {
    int pos = std::max(0, static_cast<int>(szPos.cy));
    // While a layout is pending the old range may be out of date, so only the lower bound is
    // applied; SetContentExtent caps the position during layout. With a current range of 100,
    // asking for 250 gives 100.
    if (!IsUpdateNeeded()) pos = std::min(pos, m_iScrollRange);
    if (pos == m_iScrollPos) return;
    m_iScrollPos = pos;
    NeedUpdate();
}
void CContainerUI::LineUp() { SetScrollPos(SIZE{0, m_iScrollPos - kLineStep}); }
void CContainerUI::LineDown() { SetScrollPos(SIZE{0, m_iScrollPos + kLineStep}); }

void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    for (CControlUI* item : m_items) item->SetManager(pManager, this, bInit);
    CControlUI::SetManager(pManager, pParent, bInit);
}

CControlUI* CContainerUI::FindByName(const std::wstring& name) {
    if (CControlUI* self = CControlUI::FindByName(name)) return self;
    return FindSubControl(name);
}

// Searches from the last child to the first, the reverse of painting, so the topmost one is hit.
// Floating children come first because they are painted over the others. The container itself
// answers only when no child does and it takes the mouse.
CControlUI* CContainerUI::FindAtPoint(POINT pt) {
    if (!m_bVisible || !CDuiRect(m_rcItem).IsPtIn(pt)) return nullptr;
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if ((*it)->IsFloat()) {
            if (CControlUI* hit = (*it)->FindAtPoint(pt)) return hit;
        }
    }
    // Other children are hit only inside the content rectangle, so one scrolled out of view cannot
    // be clicked through the inset or the scroll bar.
    if (CDuiRect(GetContentRect()).IsPtIn(pt)) {
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
            if (!(*it)->IsFloat()) {
                if (CControlUI* hit = (*it)->FindAtPoint(pt)) return hit;
            }
        }
    }
    return m_bMouseEnabled ? this : nullptr;
}

// Visits the container before its children. The callback must not add or remove children, as that
// would invalidate the running iteration.
void CContainerUI::ForEach(const std::function<void(CControlUI*)>& visit) {
    visit(this);
    for (CControlUI* item : m_items) item->ForEach(visit);
}

void CContainerUI::SetVisible(bool bVisible) {
    CControlUI::SetVisible(bVisible);
    // Children get what IsVisible() reports, not bVisible, so their inherited state follows the
    // container's resulting one.
    for (CControlUI* item : m_items) item->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool bVisible) {
    CControlUI::SetInternVisible(bVisible);
    for (CControlUI* item : m_items) item->SetInternVisible(IsVisible());
}

void CContainerUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"inset") {
        SetInset(uiattr::ParseRect(value));
    } else if (name == L"childpadding") {
        SetChildPadding(uiattr::ParseInt(value));
    } else if (name == L"childalign") {
        // This and "childvalign" write the same member, so the later attribute replaces the
        // earlier. A vertical layout looks for DT_CENTER and DT_RIGHT, a horizontal one for
        // DT_VCENTER and DT_BOTTOM; other values place the children at the left or top.
        SetChildAlign(value == L"center" ? DT_CENTER : value == L"right" ? DT_RIGHT : DT_LEFT);
    } else if (name == L"childvalign") {
        SetChildAlign(value == L"vcenter" ? DT_VCENTER : value == L"bottom" ? DT_BOTTOM : DT_TOP);
    } else if (name == L"vscrollbar") {
        EnableScrollBar(uiattr::ParseBool(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

// The item's rectangle less the inset, and less the scroll bar when there is something to scroll.
// For an item from x = 0 to 200 with an inset of 10 on both sides, the content runs from 10 to
// 190, or to 182 with the bar.
RECT CContainerUI::GetContentRect() const {
    RECT rc = m_rcItem;
    rc.left += m_rcInset.left;
    rc.top += m_rcInset.top;
    rc.right -= m_rcInset.right;
    rc.bottom -= m_rcInset.bottom;
    if (m_bScrollEnabled && m_iScrollRange > 0) rc.right -= kScrollBarWidth;
    // Insets larger than the item give an empty rectangle, not an inverted one.
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    return rc;
}

// Floating children are placed from the container's corner, ignoring inset and scroll position.
void CContainerUI::SetFloatPositions() {
    for (CControlUI* item : m_items) {
        if (!item->IsFloat() || !item->IsVisible()) continue;
        RECT pos = item->GetFloatPos();
        RECT rc{m_rcItem.left + pos.left, m_rcItem.top + pos.top, m_rcItem.left + pos.right,
                m_rcItem.top + pos.bottom};
        // A position without width takes the fixed width: left and right both 20, in a container
        // at x = 100 with a fixed width of 50, gives 120 to 170. Height works the same way.
        if (pos.right <= pos.left && item->GetFixedWidth() > 0) rc.right = rc.left + item->GetFixedWidth();
        if (pos.bottom <= pos.top && item->GetFixedHeight() > 0) rc.bottom = rc.top + item->GetFixedHeight();
        item->SetPos(rc, false);
    }
}

// Sets the scroll range and pulls the position back into it. Content of 500 in a space of 300
// gives a range of 200, and a position of 250 becomes 200. Without scrolling both are reset to 0.
void CContainerUI::SetContentExtent(int cyNeeded, int cyAvailable) {
    if (!m_bScrollEnabled) {
        m_iScrollRange = 0;
        m_iScrollPos = 0;
        return;
    }
    m_iScrollRange = std::max(0, cyNeeded - cyAvailable);
    m_iScrollPos = std::min(m_iScrollPos, m_iScrollRange);
}

void CContainerUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    RECT content = GetContentRect();
    // Each child gets the whole content area less its own padding, so visible children overlap. A
    // fixed size can only shrink that area, not exceed it.
    for (CControlUI* item : m_items) {
        if (item->IsFloat() || !item->IsVisible()) continue;
        RECT pad = item->GetPadding();
        RECT r{content.left + pad.left, content.top + pad.top, content.right - pad.right,
               content.bottom - pad.bottom};
        if (item->GetFixedWidth() > 0) r.right = std::min<LONG>(r.right, r.left + item->GetFixedWidth());
        if (item->GetFixedHeight() > 0) r.bottom = std::min<LONG>(r.bottom, r.top + item->GetFixedHeight());
        item->SetPos(r, false);
    }
    SetFloatPositions();
}

void CContainerUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_SCROLLWHEEL && m_bScrollEnabled && m_iScrollRange > 0) {
        const int delta = static_cast<int>(event.lParam);
        // Just the sign of the wheel delta counts: a positive one moves up by a fixed step.
        // SetScrollPos handles the limits.
        SetScrollPos(SIZE{0, m_iScrollPos - (delta > 0 ? kWheelStep : -kWheelStep)});
        return;
    }
    CControlUI::DoEvent(event);
}

// Reports the area that the container's own background surely covers. True means the background is
// opaque, even if nothing fell inside the clip, and the caller need not ask the children.
bool CContainerUI::AddOwnOpaqueRects(const RECT& clip, std::vector<RECT>& rects) const {
    if ((m_dwBkColor >> 24) != 0xFF) return false;
    // A rounded fill covers its rectangle less the corner squares.
    const LONG rx = (m_cxyBorderRound.cx + 1) / 2;
    const LONG ry = (m_cxyBorderRound.cy + 1) / 2;
    // Two overlapping strips leave out the corners. An item of 100 by 40 with a rounding of 8 has
    // rx = ry = 4 and gives (0, 4, 100, 36) and (4, 0, 96, 40).
    for (const RECT& part : {RECT{m_rcItem.left, m_rcItem.top + ry, m_rcItem.right, m_rcItem.bottom - ry},
                             RECT{m_rcItem.left + rx, m_rcItem.top, m_rcItem.right - rx, m_rcItem.bottom}}) {
        CDuiRect r(part);
        if (r.Intersect(clip)) rects.push_back(r);
        // Without rounding both strips are the same rectangle, so one is enough.
        if (rx == 0 && ry == 0) break;
    }
    return true;
}

void CContainerUI::AddOpaqueRects(const RECT& clip, std::vector<RECT>& rects) const {
    if (!IsVisible()) return;
    CDuiRect inside(clip);
    // An opaque background already covers the children's area. Otherwise the children are asked,
    // so that a transparent container still reports what they cover.
    if (!inside.Intersect(m_rcItem) || AddOwnOpaqueRects(inside, rects)) return;
    // Children are painted clipped as DoPaint clips them.
    for (CControlUI* item : m_items) {
        if (item->IsFloat() && item->IsVisible()) item->AddOpaqueRects(inside, rects);
    }
    CDuiRect content(GetContentRect());
    if (!content.Intersect(inside)) return;
    for (CControlUI* item : m_items) {
        if (!item->IsFloat() && item->IsVisible()) item->AddOpaqueRects(content, rects);
    }
}

// Paints from back to front: background, images, text, children in the content, floating children,
// scroll bar, border. FindAtPoint relies on this order.
void CContainerUI::DoPaint(CRenderContext& ctx, const RECT& rcPaint) {
    CDuiRect clip(rcPaint);
    if (!clip.Intersect(m_rcItem)) return;
    // A rounded or translucent background is filled whole by PaintBkColor; a square opaque one can
    // leave out the areas its children will cover.
    if ((m_dwBkColor >> 24) == 0xFF && m_cxyBorderRound.cx == 0 && m_cxyBorderRound.cy == 0) {
        // The background shows only where no opaque child paints over it:
        // the window's backdrop alone would otherwise be painted twice.
        std::vector<RECT> covered;
        CDuiRect content(GetContentRect());
        const bool contentShown = content.Intersect(clip);
        for (CControlUI* item : m_items) {
            if (!item->IsVisible()) continue;
            if (item->IsFloat()) {
                item->AddOpaqueRects(clip, covered);
            } else if (contentShown) {
                // Covered areas are limited to the content rectangle, because such a child is cut
                // off there when painted and the background must show beyond it.
                item->AddOpaqueRects(content, covered);
            }
        }
        ctx.FillRectExcept(clip, m_dwBkColor, covered);
    } else {
        PaintBkColor(ctx);
    }
    PaintBkImage(ctx);
    PaintStatusImage(ctx);
    PaintText(ctx);
    ctx.PushClip(m_rcItem);
    const RECT content = GetContentRect();
    {
        // This inner clip keeps scrolled children out of the inset and the scroll bar. Each
        // PushClip needs its PopClip, or later controls would be cut off too.
        ctx.PushClip(content);
        for (CControlUI* item : m_items) {
            if (item->IsFloat() || !item->IsVisible()) continue;
            CDuiRect r(item->GetPos());
            if (r.Intersect(clip)) item->DoPaint(ctx, clip);
        }
        ctx.PopClip();
    }
    // Floating children are painted after the inner clip is gone, so they may cover the inset but
    // not leave the container.
    for (CControlUI* item : m_items) {
        if (item->IsFloat() && item->IsVisible()) item->DoPaint(ctx, clip);
    }
    if (m_bScrollEnabled && m_iScrollRange > 0) {
        // The bar takes the strip that GetContentRect left free to the right of the content.
        RECT track{content.right, content.top, content.right + kScrollBarWidth, content.bottom};
        ctx.DrawScrollBar(track, m_iScrollPos, m_iScrollRange, content.bottom - content.top);
    }
    ctx.PopClip();
    // Drawn last, so that children reaching the edge do not cover the border.
    PaintBorder(ctx);
}

// Vertical layout: fixed heights first, the rest shared by the stretching
// children; widths fill unless fixed.

std::wstring CVerticalLayoutUI::GetClass() const { return L"VerticalLayout"; }

// Works in two passes. The first adds up paddings, gaps and fixed heights and counts the
// stretching children, which settles the scroll range; the second places the children from top to
// bottom.
void CVerticalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    // Taken from the insets alone, as the width lost to a scroll bar is not known until the range
    // is set.
    const RECT inner{rc.left + m_rcInset.left, rc.top + m_rcInset.top, rc.right - m_rcInset.right,
                     rc.bottom - m_rcInset.bottom};
    const int cyAvail = std::max<int>(0, inner.bottom - inner.top);

    int nAdjustable = 0;
    int cyFixed = 0;
    int nVisible = 0;
    for (CControlUI* item : m_items) {
        if (item->IsFloat() || !item->IsVisible()) continue;
        ++nVisible;
        RECT pad = item->GetPadding();
        SIZE sz = item->EstimateSize(SIZE{inner.right - inner.left, cyAvail});
        cyFixed += pad.top + pad.bottom;
        if (sz.cy == 0) {
            ++nAdjustable;
        } else {
            // The upper limit is raised to the minimum when it is smaller, because std::clamp
            // needs its bounds in order. The minimum therefore wins over a smaller maximum.
            cyFixed += std::clamp<int>(sz.cy, item->GetMinHeight(), std::max(item->GetMinHeight(), item->GetMaxHeight()));
        }
    }
    if (nVisible > 1) cyFixed += (nVisible - 1) * m_iChildPadding;
    // With 300 available, 100 fixed and 2 stretching children, each gets 100. When the fixed part
    // alone is too tall, the share is 0, not negative.
    int cyExpand = nAdjustable > 0 ? std::max(0, (cyAvail - cyFixed) / nAdjustable) : 0;
    int cyNeeded = cyFixed;
    for (CControlUI* item : m_items) {
        if (item->IsFloat() || !item->IsVisible()) continue;
        SIZE sz = item->EstimateSize(SIZE{inner.right - inner.left, cyAvail});
        // Minimum heights can force scrolling: with 100 available, 90 fixed and one stretching
        // child of at least 30, the share is 10 but 120 is needed, a range of 20.
        if (sz.cy == 0) cyNeeded += std::max<int>(cyExpand, item->GetMinHeight());
    }
    SetContentExtent(cyNeeded, cyAvail);
    // Read after SetContentExtent, so that the children's width already allows for the scroll bar.
    const RECT content = GetContentRect();
    const int cxAvail = content.right - content.left;

    // Scrolling is done by starting higher; the children keep their sizes.
    int y = content.top - m_iScrollPos;
    int remaining = std::max(0, cyAvail - cyFixed);
    int adjustableLeft = nAdjustable;
    for (CControlUI* item : m_items) {
        if (item->IsFloat() || !item->IsVisible()) continue;
        RECT pad = item->GetPadding();
        SIZE sz = item->EstimateSize(SIZE{cxAvail, cyAvail});
        int cy = sz.cy;
        if (cy == 0) {
            // The last stretching child takes the pixels the division left over.
            cy = adjustableLeft == 1 ? remaining : cyExpand;
            --adjustableLeft;
            remaining -= cy;
        }
        cy = std::clamp<int>(cy, item->GetMinHeight(), std::max(item->GetMinHeight(), item->GetMaxHeight()));
        // An estimated width of 0 means fill the width between the paddings.
        int cx = sz.cx == 0 ? cxAvail - pad.left - pad.right : sz.cx;
        cx = std::clamp<int>(cx, item->GetMinWidth(), std::max(item->GetMinWidth(), item->GetMaxWidth()));
        // The available width has the last word, even over the child's minimum width.
        cx = std::min(cx, std::max(0, cxAvail - static_cast<int>(pad.left + pad.right)));
        int x = content.left + pad.left;
        if (m_uChildAlign == DT_CENTER) {
            // Centres the child with its paddings as one block: in a content of 200, a child of
            // 100 with paddings 10 and 20 starts at (200 - 130) / 2 + 10 = 45.
            x = content.left + (cxAvail - cx - pad.left - pad.right) / 2 + pad.left;
        } else if (m_uChildAlign == DT_RIGHT) {
            x = content.right - pad.right - cx;
        }
        item->SetPos(RECT{x, y + pad.top, x + cx, y + pad.top + cy}, false);
        y += pad.top + cy + pad.bottom + m_iChildPadding;
    }
    SetFloatPositions();
}

std::wstring CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayout"; }

// Adds up the fixed widths, shares out the rest among the children whose estimated width is 0,
// then places them from left to right.
void CHorizontalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    // A row does not scroll: a range of 0 also resets the position and leaves the content its full
    // width.
    SetContentExtent(0, 0);
    const RECT content = GetContentRect();
    const int cxAvail = content.right - content.left;
    const int cyAvail = content.bottom - content.top;

    int cxFixed = 0;
    int nVisible = 0;
    for (CControlUI* item : m_items) {
        if (item->IsFloat() || !item->IsVisible()) continue;
        ++nVisible;
        RECT pad = item->GetPadding();
        SIZE sz = item->EstimateSize(SIZE{cxAvail, cyAvail});
        cxFixed += pad.left + pad.right;
        if (sz.cx != 0) {
            cxFixed += std::clamp<int>(sz.cx, item->GetMinWidth(), std::max(item->GetMinWidth(), item->GetMaxWidth()));
        }
    }
    // Gaps lie between visible children only, one fewer than there are children.
    if (nVisible > 1) cxFixed += (nVisible - 1) * m_iChildPadding;

    // The adjustable children share what is left; one held back by its
    // maximum width leaves the rest of its share to the others.
    std::vector<CControlUI*> open;
    for (CControlUI* item : m_items) {
        if (!item->IsFloat() && item->IsVisible() && item->EstimateSize(SIZE{cxAvail, cyAvail}).cx == 0) {
            open.push_back(item);
        }
    }
    std::map<CControlUI*, int> shares;
    int remaining = std::max(0, cxAvail - cxFixed);
    // Repeats until no child is capped, since each capped one raises the share of the others. With
    // 300 left for three children, one with a maximum of 40, the first share is 100; that child
    // gets 40 and the other two share 260, 130 each.
    for (bool capped = true; capped && !open.empty();) {
        capped = false;
        const int share = remaining / static_cast<int>(open.size());
        for (auto it = open.begin(); it != open.end(); ++it) {
            const int most = std::max((*it)->GetMinWidth(), (*it)->GetMaxWidth());
            if (most < share) {
                shares[*it] = most;
                remaining -= most;
                open.erase(it);
                capped = true;
                // The erase invalidates the iterator and the share has changed, so the search
                // starts over with a new share.
                break;
            }
        }
    }
    for (std::size_t i = 0; i < open.size(); ++i) {
        // Dividing by the children still to serve spreads the rounding: 100 over three gives 33,
        // 33 and 34, with no pixel lost.
        const int share = remaining / static_cast<int>(open.size() - i);
        shares[open[i]] = share;
        remaining -= share;
    }

    int x = content.left;
    for (CControlUI* item : m_items) {
        if (item->IsFloat() || !item->IsVisible()) continue;
        RECT pad = item->GetPadding();
        SIZE sz = item->EstimateSize(SIZE{cxAvail, cyAvail});
        int cx = sz.cx;
        if (cx == 0) cx = shares[item];
        // A share may still lie below the child's minimum width; it is raised here, and the row
        // then runs past the content.
        cx = std::clamp<int>(cx, item->GetMinWidth(), std::max(item->GetMinWidth(), item->GetMaxWidth()));
        int cy = sz.cy == 0 ? cyAvail - pad.top - pad.bottom : sz.cy;
        cy = std::clamp<int>(cy, item->GetMinHeight(), std::max(item->GetMinHeight(), item->GetMaxHeight()));
        // As with widths in a column, the available height wins over the child's minimum.
        cy = std::min(cy, std::max(0, cyAvail - static_cast<int>(pad.top + pad.bottom)));
        int y = content.top + pad.top;
        if (m_uChildAlign == DT_VCENTER) {
            y = content.top + (cyAvail - cy - pad.top - pad.bottom) / 2 + pad.top;
        } else if (m_uChildAlign == DT_BOTTOM) {
            y = content.bottom - pad.bottom - cy;
        }
        item->SetPos(RECT{x + pad.left, y, x + pad.left + cx, y + cy}, false);
        x += pad.left + cx + pad.right + m_iChildPadding;
    }
    SetFloatPositions();
}

std::wstring CTabLayoutUI::GetClass() const { return L"TabLayout"; }

int CTabLayoutUI::GetCurSel() const { return m_iCurSel; }

// Shows one page and hides the others. An invalid index changes nothing and gives false; the
// current page gives true without an event.
bool CTabLayoutUI::SelectItem(int iIndex, bool bTriggerEvent) {
    if (iIndex < 0 || iIndex >= GetCount()) return false;
    if (iIndex == m_iCurSel) return true;
    const int old = m_iCurSel;
    // Set before the notification, so a handler asking for the selection gets the new page.
    m_iCurSel = iIndex;
    for (int i = 0; i < GetCount(); ++i) m_items[i]->SetVisible(i == iIndex);
    NeedUpdate();
    if (bTriggerEvent && m_pManager) {
        m_pManager->SendNotify(this, L"tabselect", static_cast<WPARAM>(m_iCurSel), old);
    }
    return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* pControl, bool bTriggerEvent) {
    int index = GetItemIndex(pControl);
    return index >= 0 && SelectItem(index, bTriggerEvent);
}

bool CTabLayoutUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

bool CTabLayoutUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!CContainerUI::AddAt(pControl, iIndex)) return false;
    // The first page added becomes the selected one without a notification; later ones start
    // hidden.
    if (m_iCurSel < 0) {
        m_iCurSel = iIndex;
        pControl->SetVisible(true);
    } else {
        // A page inserted at or before the selected one shifts it: with page 0 selected, a new
        // page at 0 is hidden and the selection becomes 1.
        if (iIndex <= m_iCurSel) ++m_iCurSel;
        pControl->SetVisible(false);
    }
    // This is the page that "selectedid" asked for before it existed. The request is cleared
    // first, so it is honoured once.
    if (m_iPendingSel == iIndex) {
        m_iPendingSel = -1;
        SelectItem(iIndex, false);
    }
    return true;
}

bool CTabLayoutUI::RemoveAt(int index, bool bDoNotDestroy) {
    if (!CContainerUI::RemoveAt(index, bDoNotDestroy)) return false;
    if (index == m_iCurSel) {
        // Cleared before SelectItem, which would otherwise take index 0 for the current page and
        // leave the new first page hidden.
        m_iCurSel = -1;
        if (GetCount() > 0) SelectItem(0, false);
    } else if (index < m_iCurSel) {
        --m_iCurSel;
    }
    return true;
}

void CTabLayoutUI::RemoveAll() {
    // With -1 the next page added is selected again.
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
}

void CTabLayoutUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"selectedid") {
        const int index = uiattr::ParseInt(value);
        if (index < GetCount()) {
            SelectItem(index, false);
        } else {
            // The attribute can be read before the pages are added; the index is then kept until
            // AddAt puts a page there.
            m_iPendingSel = index;
        }
    } else {
        CContainerUI::SetAttribute(name, value);
    }
}

// Gives the visible page the content area less its padding. Fixed sizes are not looked at, and the
// pages area itself does not scroll.
void CTabLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    SetContentExtent(0, 0);
    const RECT content = GetContentRect();
    for (CControlUI* item : m_items) {
        if (item->IsFloat() || !item->IsVisible()) continue;
        RECT pad = item->GetPadding();
        item->SetPos(RECT{content.left + pad.left, content.top + pad.top, content.right - pad.right,
                          content.bottom - pad.bottom},
                     false);
    }
    SetFloatPositions();
}
