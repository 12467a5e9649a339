#pragma once
// A control that owns and lays out child controls; the base of all layouts.
#include <vector>

#include "platform/ui/uicontrol.h"

class CContainerUI : public CControlUI {
public:
    CContainerUI();
    ~CContainerUI() override;
    std::wstring GetClass() const override;

    CControlUI* GetItemAt(int iIndex) const;
    int GetItemIndex(CControlUI* pControl) const;  // -1 when not a child
    bool SetItemIndex(CControlUI* pControl, int iIndex);
    int GetCount() const;
    virtual bool Add(CControlUI* pControl);
    virtual bool AddAt(CControlUI* pControl, int iIndex);
    // Removing destroys the child (after the current event when it has a
    // manager) unless bDoNotDestroy, which hands it back to the caller.
    virtual bool Remove(CControlUI* pControl, bool bDoNotDestroy = false);
    virtual bool RemoveAt(int iIndex, bool bDoNotDestroy = false);
    virtual void RemoveAll();

    // A descendant by name, null when absent.
    CControlUI* FindSubControl(const std::wstring& name);
    template <class T>
    T* FindSubControl(const std::wstring& name) {
        return dynamic_cast<T*>(FindSubControl(name));
    }

    RECT GetInset() const;
    void SetInset(RECT rcInset);
    int GetChildPadding() const;
    void SetChildPadding(int iPadding);
    // Child alignment across the layout direction: DT_LEFT/DT_CENTER/DT_RIGHT
    // in vertical layouts, DT_TOP/DT_VCENTER/DT_BOTTOM in horizontal ones.
    UINT GetChildAlign() const;
    void SetChildAlign(UINT uAlign);

    // Vertical scrolling of the content (lists always scroll).
    void EnableScrollBar(bool bEnableVertical = true);
    bool IsScrollBarEnabled() const;
    SIZE GetScrollPos() const;
    SIZE GetScrollRange() const;
    void SetScrollPos(SIZE szPos);
    void LineUp();
    void LineDown();

    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    CControlUI* FindByName(const std::wstring& name) override;
    CControlUI* FindAtPoint(POINT pt) override;
    void ForEach(const std::function<void(CControlUI*)>& visit) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(CRenderContext& ctx, const RECT& rcPaint) override;
    void AddOpaqueRects(const RECT& clip, std::vector<RECT>& rects) const override;

protected:
    // The parts of `clip` its own background colour covers (a rounded one
    // leaves its corners out); false when that colour is not opaque.
    bool AddOwnOpaqueRects(const RECT& clip, std::vector<RECT>& rects) const;
    // The inner rectangle: the item rectangle less the inset and the scroll bar.
    RECT GetContentRect() const;
    // Places floating children by their "pos", relative to this control.
    void SetFloatPositions();
    // Called by layouts with the height their children need.
    void SetContentExtent(int cyNeeded, int cyAvailable);
    void DestroyChild(CControlUI* pControl);

    std::vector<CControlUI*> m_items;
    RECT m_rcInset{0, 0, 0, 0};
    int m_iChildPadding = 0;
    UINT m_uChildAlign = 0;
    bool m_bScrollEnabled = false;
    int m_iScrollPos = 0;
    int m_iScrollRange = 0;
};

class CVerticalLayoutUI : public CContainerUI {
public:
    std::wstring GetClass() const override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
};

class CHorizontalLayoutUI : public CContainerUI {
public:
    std::wstring GetClass() const override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
};

// Shows one child at a time, each filling the whole layout.
class CTabLayoutUI : public CContainerUI {
public:
    std::wstring GetClass() const override;
    int GetCurSel() const;
    // Sends "tabselect" (wParam new index, lParam old) when bTriggerEvent.
    bool SelectItem(int iIndex, bool bTriggerEvent = true);
    bool SelectItem(CControlUI* pControl, bool bTriggerEvent = true);

    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;

private:
    int m_iCurSel = -1;
    int m_iPendingSel = -1;  // "selectedid" given before the pages were added
};
