#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <rapidjson/fwd.h>

#include <string>
#include <vector>

#include "platform/ui/uicontainer.h"
#include "ui/controls/waimaiorderitemui.h"

struct FoundOrder;

// How found orders show in the list's place.
struct FoundView {
    std::wstring caption;  // in the page label's place
    std::wstring empty;    // in the state box when nothing was found
    std::wstring note;     // in the bar beside the pager, when not empty
    // The rows' actions wait for the server ("服务器不可用").
    bool server_down = false;
    // Paging through what was found.
    bool back = false;
    bool forward = false;
};

// The order list of the main window: one page of one of the seven lists, its
// rows as children, and the page label and paging buttons of the window.
class OrderListUI : public CVerticalLayoutUI, public OrderRowHost {
public:
    ~OrderListUI() override;
    void DoEvent(TEventUI& event) override;
    // When buttons of this page last moved or changed under the pointer.
    std::chrono::steady_clock::time_point LayoutChangedAt() const { return m_layoutChanged; }
    void NoteLayoutChange() { m_layoutChanged = std::chrono::steady_clock::now(); }

    void SetType(int type);
    void SetPage(int page);
    int GetType() const { return m_type; }
    int GetPage() const { return m_page; }
    // Fetches page m_page of list m_type on a worker, then rebuilds the rows,
    // the page label and the paging buttons. Until then the list is busy; an
    // answer overtaken by a later Refresh is dropped. Rows of another list or
    // page go at once (the page says it is loading); rows of this one stay
    // until the answer replaces them, and stay when it fails.
    void Refresh();
    // While busy every button of the list and its paging bar is disabled.
    // Counted: each BeginBusy is ended by one EndBusy.
    void BeginBusy();
    void EndBusy();
    bool IsBusy() const { return m_busy > 0; }
    // The second half of Refresh: rebuilds the rows, the page label and the
    // paging buttons from a list answer. An answer that is no list leaves
    // the rows and says why: `transport` is the plain cause when the request
    // itself failed.
    void ShowAnswer(const std::string& response, const std::wstring& transport = std::wstring());
    // Called with the list kind and its total each time an answer is shown.
    void SetOnShown(std::function<void(int type, int total)> on_shown) { m_onShown = std::move(on_shown); }
    void LastPage();
    void NextPage();
    // While the cashier searches, a Refresh runs the search again instead of
    // fetching the list; null ends the search.
    void SetSearch(std::function<void()> rerun) { m_search = std::move(rerun); }
    bool IsSearching() const { return static_cast<bool>(m_search); }
    // Found orders in place of the list's page (orderlistui_found.cpp): each
    // row offers its own list's actions. Rows only the book had say so, with
    // the state last seen and when.
    void ShowFound(const std::vector<FoundOrder>& found, const FoundView& view);
    // The row the keyboard works on (Enter, 打印, 确认), marked by its
    // border; -1 for none. Select clamps to the rows there are. The choice
    // is the order, not the place: a list fetched again keeps the order
    // chosen where it still is, or leaves nothing chosen.
    int GetSelected() const { return m_selected; }
    const std::string& GetSelectedId() const { return m_selectedId; }
    void Select(int index);
    void SelectRow(CControlUI* row) override { Select(GetItemIndex(row)); }

private:
    // Back is usable above the first page, forward below the last.
    void UpdatePagingButtons();
    void ShowPageLabel();
    void AddRows(const rapidjson::Value* rows);
    // Rows leave the list for m_spareRows and come back filled with other
    // orders: filling a row costs far less than building one from its skin.
    void RemoveRows();
    // A spare row, else one built from its skin; null when that fails.
    CWaimaiOrderItemUI* NewRow();
    void EnableButtons(bool bEnable);
    // The box that takes the rows' place: loading, empty or failed (with
    // 重试); hidden while rows show. The bar above shown rows says they may
    // be out of date.
    void ShowStateBox(const std::wstring& text, bool bRetry);
    void HideStateBox();
    void ShowStaleBar(const std::wstring& text);
    // The chosen row's distance from the list's top edge, to put it back
    // there once the rows are rebuilt; none when no row is chosen.
    bool SelectedOffset(int& offset);
    void RestoreSelection(bool bKnown, int offset);
    void MarkSelected();

    int m_type = 1;
    int m_page = 1;
    int m_pageCount = 1;
    int m_busy = 0;
    int m_selected = -1;
    std::string m_selectedId;
    int m_selectedType = 0;
    std::chrono::steady_clock::time_point m_layoutChanged;
    std::function<void(int, int)> m_onShown;
    // Which list and page the rows shown belong to (0: none yet).
    int m_shownType = 0;
    int m_shownPage = 0;
    // Which Refresh the shown answer must come from.
    unsigned m_request = 0;
    // m_request as the workers see it: a request overtaken before a worker
    // took it up is never sent.
    std::shared_ptr<std::atomic<unsigned>> m_latestRequest = std::make_shared<std::atomic<unsigned>>(0);
    std::vector<std::unique_ptr<CWaimaiOrderItemUI>> m_spareRows;
    std::function<void()> m_search;
};
