#pragma once
// A drop-down list box. Its items (CListLabelElementUI) are shown in a popup
// when the box is clicked; picking one selects it and sends "itemselect"
// (sender the box, wParam new index, lParam old).
#include "platform/ui/uicontainer.h"
#include "platform/ui/uilist.h"

class CComboUI : public CContainerUI, public IListOwnerUI {
public:
    CComboUI();
    std::wstring GetClass() const override;

    int GetCurSel() const override;
    // Sets the box's text to the item's; no notification unless bTriggerEvent.
    bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) override;
    int GetItemIndex(CControlUI* pControl) const override;
    void ActivateItem(CControlUI* pItem) override;
    // The text of an item, empty when out of range.
    std::wstring GetItemText(int iIndex) const;

    // Popup size; a wider popup is aligned to the box's right edge.
    SIZE GetDropBoxSize() const;
    void SetDropBoxSize(SIZE szDropBox);
    bool IsShowText() const;
    void SetShowText(bool bShow);
    DWORD GetTextColor() const;
    int GetFont() const;
    int GetItemHeight() const;
    bool IsDropped() const;

    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;

    // Opens the popup.
    bool Activate() override;
    void DoEvent(TEventUI& event) override;
    CControlUI* FindAtPoint(POINT pt) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void DoPaint(CRenderContext& ctx, const RECT& rcPaint) override;
    // The items are the popup's: only the combo's own background counts.
    void AddOpaqueRects(const RECT& clip, std::vector<RECT>& rects) const override;

private:
    int m_iCurSel = -1;
    SIZE m_szDropBox{0, 0};
    bool m_bShowText = true;
    DWORD m_dwTextColor = 0;
    DWORD m_dwHotBorderColor = 0;
    int m_iFont = -1;
    int m_iItemHeight = 30;
    RECT m_rcTextPadding{8, 0, 28, 0};
};
