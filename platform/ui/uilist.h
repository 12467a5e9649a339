#pragma once
// Lists: a scrolling vertical list with selectable items, and its text item.
#include "platform/ui/uicontainer.h"
#include "platform/ui/uilabel.h"

// What a list item needs of the list or combo box that holds it.
class IListOwnerUI {
public:
    virtual int GetCurSel() const = 0;
    virtual bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) = 0;
    virtual int GetItemIndex(CControlUI* pControl) const = 0;
    virtual void ActivateItem(CControlUI* pItem) = 0;

protected:
    ~IListOwnerUI() = default;
};

// One text line of a list or combo box.
class CListLabelElementUI : public CLabelUI {
public:
    CListLabelElementUI();
    std::wstring GetClass() const override;
    IListOwnerUI* GetOwner() const;
    void SetOwner(IListOwnerUI* pOwner);
    int GetIndex() const;  // position in the owner, -1 without owner
    bool IsSelected() const;
    // Changes the drawn state only; selection is the owner's (SelectItem).
    void SetSelectedState(bool bSelected);

    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    bool Activate() override;
    void DoEvent(TEventUI& event) override;

protected:
    void PaintBkColor(CRenderContext& ctx) override;

    IListOwnerUI* m_pOwner = nullptr;
    bool m_bSelected = false;
};

// A vertical, scrolling list. Clicking a text item sends "itemclick" (sender
// the item) and selects it ("itemselect", sender the list, wParam new index,
// lParam old); a double click sends "itemactivate".
class CListUI : public CVerticalLayoutUI, public IListOwnerUI {
public:
    CListUI();
    std::wstring GetClass() const override;
    int GetCurSel() const override;
    bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) override;
    int GetItemIndex(CControlUI* pControl) const override;
    void ActivateItem(CControlUI* pItem) override;

    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;

private:
    // Held by item, not by index, so that rows inserted, moved or removed
    // around it leave the selection on the same row.
    CControlUI* m_pCurItem = nullptr;
};
