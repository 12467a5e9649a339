#pragma once
#include <chrono>
#include "api/cwaimaiorder.h"
#include "platform/ui/uicontainer.h"

// The order detail page: one order in full with the actions its status allows.
class CWaimaiOrderInfoUI : public CVerticalLayoutUI {
public:
    ~CWaimaiOrderInfoUI() override;
    void DoEvent(TEventUI& event) override;
    // When buttons of this page last moved or changed under the pointer.
    std::chrono::steady_clock::time_point LayoutChangedAt() const { return m_layoutChanged; }
    void NoteLayoutChange() { m_layoutChanged = std::chrono::steady_clock::now(); }

    void SetOrder(const CWaimaiOrder& order);
    // Writes every control of the page from the order.
    void ShowOrder(const CWaimaiOrder& order);
    const CWaimaiOrder& GetOrder() const;
    // While an action of this page runs, its buttons are disabled. Counted:
    // each BeginBusy is ended by one EndBusy.
    void BeginBusy();
    // The page shows the book's copy: the actions wait for the server.
    void SetServerDown(bool bDown);
    void EndBusy();

private:
    void ShowDishes(const CWaimaiOrder& order);
    void ShowFees(const CWaimaiOrder& order);
    void ShowCourier(const CWaimaiOrder& order);
    void ShowFields(const CWaimaiOrder& order);
    void ShowButtons(const CWaimaiOrder& order);
    void SetLabel(const wchar_t* name, const std::wstring& text);
    void SetShown(const wchar_t* name, bool bVisible);
    CContainerUI* Container(const wchar_t* name);

    void EnableButtons(bool bEnable);
    bool m_serverDown = false;

    CWaimaiOrder m_order;
    int m_busy = 0;
    std::chrono::steady_clock::time_point m_layoutChanged;
};
