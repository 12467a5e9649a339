#pragma once
#include <rapidjson/fwd.h>

#include <string>

#include "platform/ui/uicontainer.h"

// The order list of the main window: one page of one of the seven lists, its
// rows as children, and the page label and paging buttons of the window.
class OrderListUI : public CVerticalLayoutUI {
public:
    ~OrderListUI() override;
    void DoEvent(TEventUI& event) override;

    void SetType(int type);
    void SetPage(int page);
    int GetType() const { return m_type; }
    int GetPage() const { return m_page; }
    // Fetches page m_page of list m_type on a worker, then rebuilds the rows,
    // the page label and the paging buttons (the rows go whatever the
    // answer). Until then the list is busy; an answer overtaken by a later
    // Refresh is dropped.
    void Refresh();
    // While busy every button of the list and its paging bar is disabled.
    // Counted: each BeginBusy is ended by one EndBusy.
    void BeginBusy();
    void EndBusy();
    bool IsBusy() const { return m_busy > 0; }
    // The second half of Refresh: rebuilds the rows, the page label and the
    // paging buttons from a list answer (rows go whatever the answer).
    void ShowAnswer(const std::string& response);
    void LastPage();
    void NextPage();

private:
    // Back is usable above the first page, forward below the last.
    void UpdatePagingButtons();
    void ShowPageLabel();
    void AddRows(const rapidjson::Value* rows);
    void EnableButtons(bool bEnable);

    int m_type = 1;
    int m_page = 1;
    int m_pageCount = 1;
    int m_busy = 0;
    // Which Refresh the shown answer must come from.
    unsigned m_request = 0;
};
