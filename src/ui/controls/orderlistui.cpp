/*
 * Fetches one page of orders on a worker and turns the JSON answer into rows. Refresh numbers the
 * request, clears rows of another list or page, raises the busy count and starts the fetch; the
 * closure that comes back lowers the count and passes the answer on only if its number is still
 * current. ShowAnswer then parks the old rows, refills them from the answer and restores the
 * selection by order id. Labels, buttons, the state box and the stale bar belong to the window and
 * are looked up by name, so a missing one is skipped.
 */
#include "ui/controls/orderlistui.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <map>
#include <string>

#include "ui/controls/waimaiorderitemui.h"
#include "helper/cdovatrekstring.h"
#include "base/loginit.h"
#include "api/cquorvinhttpclient.h"
#include "api/answerenvelope.h"
#include "api/jsonfieldreader.h"
#include "print/journal/orderbookfeed.h"
#include "api/orderlistquery.h"
#include "platform/ui/uibutton.h"
#include "platform/ui/uidlgbuilder.h"
#include "platform/ui/uimanager.h"
#include "api/requestfailure.h"
#include "ui/async/windowrequests.h"

namespace {

// Rows are built with a callback of their own: the row skin needs no other
// custom control.
class OrderItemBuilderCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(const wchar_t* pstrClass) override {
        if (std::wstring(pstrClass) == L"WaimaiOrderItem") {
            return new CWaimaiOrderItemUI;
        }
        return nullptr;
    }
};

// An order row switches its own buttons; in any other control the buttons are searched for and
// everything else is left alone.
void EnableRowButtons(CControlUI* row, bool bEnable) {
    if (auto* order = dynamic_cast<CWaimaiOrderItemUI*>(row)) return order->EnableButtons(bEnable);
    row->ForEach([bEnable](CControlUI* control) {
        if (dynamic_cast<CButtonUI*>(control)) control->SetEnabled(bEnable);
    });
}

constexpr DWORD kSelectedBorder = 0xFFFF6A2B;
constexpr DWORD kBorder = 0xFFE6E9EE;

}  // namespace

OrderListUI::~OrderListUI() = default;

void OrderListUI::DoEvent(TEventUI& event) { CVerticalLayoutUI::DoEvent(event); }

void OrderListUI::SetType(int type) { m_type = type; }

void OrderListUI::SetPage(int page) { m_page = page; }

void OrderListUI::Refresh() {
    // The rerun takes over completely: no request number is drawn and the busy count is not
    // touched here.
    if (m_search) return m_search();
    const std::string path = OrderListPath(m_type);
    if (path.empty()) {
        RemoveRows();
        LOG_INFO("unknown order list type: " << m_type);
        return;
    }
    std::map<std::string, std::string> params;
    params["page"] = std::to_string(m_page);
    // With requests 4 and 5 started in quick succession, a worker that takes up 4 late reads 5 in
    // the shared counter and sends nothing, while an answer to 4 that was already fetched is
    // dropped by the comparison with m_request.
    const unsigned request = ++m_request;
    m_latestRequest->store(request);
    if (m_type != m_shownType || m_page != m_shownPage) {
        // Rows of another list under this list's tab would mislead.
        RemoveRows();
        SetScrollPos(SIZE{0, 0});
        NoteLayoutChange();
        m_selected = -1;
        // Stays 0 until an answer is shown, so a retry after a failed first load passes through
        // this branch again.
        m_shownType = 0;
        // Nothing is known of this list's pages until its answer.
        m_pageCount = 1;
        if (m_pManager != nullptr) {
            if (CControlUI* label = m_pManager->FindControl(L"waimai_order_list_page")) label->SetText(L"");
        }
    }
    ShowStaleBar(L"");
    if (GetCount() == 0) ShowStateBox(L"正在加载…", false);
    // Must come before Start: without a live window the request and its closure run inside that
    // call, and EndBusy has to find the count raised.
    BeginBusy();
    HWND hWnd = m_pManager != nullptr ? m_pManager->GetPaintWindow() : nullptr;
    // On the worker only the captured copies and the shared counter are read; the object itself is
    // used by the returned closures, which run on the window's thread.
    windowrequests::Start(hWnd, [this, request, path, params, latest = m_latestRequest] {
        // A skipped request still returns a closure, because its BeginBusy needs a matching
        // EndBusy.
        if (latest->load() != request) return std::function<void()>([this] { EndBusy(); });
        std::string response;
        std::wstring transport;
        {
            // The watch covers just this one call, and its reason is read before it goes out of
            // scope.
            RequestFailureWatch watch;
            CQuorvinHttpClient::RequestOld(path, params, response);
            transport = watch.Reason();
        }
        return std::function<void()>([this, request, response, transport] {
            // Before ShowAnswer, since while the list is busy UpdatePagingButtons does nothing and
            // AddRows leaves the new rows' buttons disabled.
            EndBusy();
            // The cashier asked for another list or page meanwhile.
            if (request == m_request) ShowAnswer(response, transport);
        });
    });
}

// Only the step from 0 to 1 disables. Two overlapping fetches count 1, 2, 1, 0, and the buttons
// come back at the last step alone.
void OrderListUI::BeginBusy() {
    if (m_busy++ == 0) EnableButtons(false);
}

void OrderListUI::EndBusy() {
    // A call without a matching BeginBusy is ignored, so the count never drops below zero.
    if (m_busy == 0 || --m_busy > 0) return;
    EnableButtons(true);
    // EnableButtons has just switched back and forward on regardless of the page, so the page
    // limits are applied again.
    UpdatePagingButtons();
}

void OrderListUI::EnableButtons(bool bEnable) {
    for (int i = 0; i < GetCount(); ++i) EnableRowButtons(GetItemAt(i), bEnable);
    if (m_pManager == nullptr) return;
    for (const wchar_t* name : {L"waimai_order_list_last", L"waimai_order_list_next", L"waimai_order_list_refresh",
                                 L"waimai_order_list_retry", L"waimai_order_list_stale_retry"}) {
        if (CControlUI* button = m_pManager->FindControl(name)) button->SetEnabled(bEnable);
    }
}

void OrderListUI::ShowAnswer(const std::string& response, const std::wstring& transport) {
    rapidjson::Document doc;
    // The checks stop at the first failure, so the envelope is only looked for in an answer that
    // parsed. A failure returns before the selection, the page count and the shown type and page
    // are touched.
    if (!ParseAnswer(response, doc, QV_ANSWER_SITE) || !HasEnvelope(doc, QV_ANSWER_SITE) ||
        !IsAccepted(doc, QV_ANSWER_SITE)) {
        const std::wstring failure = L"加载失败：" + RequestFailureText(transport);
        // Refresh has already removed rows of another list or page, so rows still here are an
        // older state of this one and stay under a warning. An empty list gives its place to the
        // message and the retry button.
        if (GetCount() > 0) {
            ShowStaleBar(failure + L"，列表可能不是最新的");
        } else {
            ShowStateBox(failure, true);
        }
        return;
    }
    int offset = 0;
    // Measured before RemoveRows, because it needs the old row's position.
    const bool bKnown = SelectedOffset(offset);
    RemoveRows();
    // A null value stands in when the answer carries no data, so the reader has something to read
    // from.
    const rapidjson::Value no_data;
    const rapidjson::Value* data = AnswerData(doc);
    const JsonFieldReader answer(data != nullptr ? *data : no_data);

    const int total = OrderListCount(answer.Find("count"));
    m_pageCount = OrderListPageCount(total);
    if (m_page <= 1) {
        m_page = 1;
    }
    // The list may have shrunk since the page was asked for: with m_page 5 and 3 pages left,
    // m_page becomes 3, and the label and paging buttons go by that.
    if (m_page >= m_pageCount) {
        m_page = m_pageCount;
    }
    UpdatePagingButtons();
    ShowPageLabel();
    AddRows(answer.Array("rows"));
    orderbook::NoteListed(m_type, answer.Array("rows"));
    RestoreSelection(bKnown, offset);
    // Recorded only for an answer that was shown; the next Refresh decides by these two whether
    // the rows may stay while it loads.
    m_shownType = m_type;
    m_shownPage = m_page;
    NoteLayoutChange();
    if (GetCount() == 0) {
        ShowStateBox(L"暂无订单", false);
    } else {
        HideStateBox();
    }
    if (m_onShown) m_onShown(m_type, total);
}

// A row whose top is at 340 in a list whose top is at 100 gives 240. The offset is left unset when
// false is returned.
bool OrderListUI::SelectedOffset(int& offset) {
    if (m_selected < 0 || m_selected >= GetCount()) return false;
    offset = GetItemAt(m_selected)->GetPos().top - GetPos().top;
    return true;
}

void OrderListUI::RestoreSelection(bool bKnown, int offset) {
    m_selected = -1;
    // Another page of the same list may still hold the chosen order; another list never does.
    if (m_selectedType != m_type) m_selectedId.clear();
    // The search does not stop at a match, so if an order is listed twice its last row is chosen.
    for (int i = 0; i < GetCount() && !m_selectedId.empty(); ++i) {
        auto* row = dynamic_cast<CWaimaiOrderItemUI*>(GetItemAt(i));
        if (row != nullptr && row->GetOrderId() == m_selectedId) m_selected = i;
    }
    if (m_selected < 0) {
        // The order left this page: a key must not fall on its neighbour.
        m_selectedId.clear();
        return;
    }
    MarkSelected();
    if (!bKnown || m_pManager == nullptr) return;
    // The chosen order stays where the cashier's eyes are; rows come and go
    // above and below it.
    m_pManager->EnsureLayout();
    // The new rows have usable positions only after the layout. If the row stood 240 below the
    // edge and now stands at 300, the scroll grows by 60 and brings it back to 240.
    const int now = GetItemAt(m_selected)->GetPos().top - GetPos().top;
    SetScrollPos(SIZE{0, GetScrollPos().cy + now - offset});
}

void OrderListUI::MarkSelected() {
    for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetBorderColor(i == m_selected ? kSelectedBorder : kBorder);
}

void OrderListUI::Select(int index) {
    if (GetCount() == 0) {
        m_selected = -1;
        m_selectedId.clear();
        return;
    }
    // With 10 rows, 12 becomes 9 and -1 becomes 0, so on a filled list this call always chooses
    // some row.
    index = std::max(0, std::min(index, GetCount() - 1));
    m_selected = index;
    auto* chosen = dynamic_cast<CWaimaiOrderItemUI*>(GetItemAt(index));
    m_selectedId = chosen != nullptr ? chosen->GetOrderId() : std::string();
    // Kept beside the id so that RestoreSelection can drop the choice once another list is shown.
    m_selectedType = m_type;
    MarkSelected();
    // Rows just filled, or a scroll the previous key asked for, are laid out
    // only on the next paint; keys come faster than paints.
    if (m_pManager != nullptr) m_pManager->EnsureLayout();
    CControlUI* row = GetItemAt(index);
    // Scrolled into view: above the top edge or below the bottom one.
    const RECT& list = GetPos();
    const RECT& rc = row->GetPos();
    SIZE scroll = GetScrollPos();
    // The scroll moves by just the hidden part. In a list from 100 to 600, a row from 580 to 660
    // scrolls down by 60; a row already in view moves nothing.
    if (rc.top < list.top) {
        scroll.cy -= list.top - rc.top;
        SetScrollPos(scroll);
    } else if (rc.bottom > list.bottom) {
        scroll.cy += rc.bottom - list.bottom;
        SetScrollPos(scroll);
    }
}

void OrderListUI::ShowStateBox(const std::wstring& text, bool bRetry) {
    if (m_pManager == nullptr) return;
    CControlUI* box = m_pManager->FindControl(L"waimai_order_list_state");
    // Without a box the list stays visible, as hiding it would leave nothing in its place.
    if (box == nullptr) return;
    if (CControlUI* label = m_pManager->FindControl(L"waimai_order_list_state_text")) label->SetText(text);
    if (CControlUI* retry = m_pManager->FindControl(L"waimai_order_list_retry")) retry->SetVisible(bRetry);
    // A list that cannot be fetched offers what the book keeps of today.
    if (CControlUI* local = m_pManager->FindControl(L"waimai_order_list_local")) local->SetVisible(bRetry && !m_search);
    box->SetVisible(true);
    SetVisible(false);
}

void OrderListUI::HideStateBox() {
    if (m_pManager == nullptr) return;
    if (CControlUI* box = m_pManager->FindControl(L"waimai_order_list_state")) box->SetVisible(false);
    SetVisible(true);
}

// An empty text hides the bar.
void OrderListUI::ShowStaleBar(const std::wstring& text) {
    if (m_pManager == nullptr) return;
    CControlUI* bar = m_pManager->FindControl(L"waimai_order_list_stale");
    if (bar == nullptr) return;
    if (CControlUI* label = m_pManager->FindControl(L"waimai_order_list_stale_text")) label->SetText(text);
    bar->SetVisible(!text.empty());
}

// On page 1 the number stays 1 and the page is simply fetched again.
void OrderListUI::LastPage() {
    m_page = m_page - 1;
    if (m_page < 1) {
        m_page = 1;
    }
    UpdatePagingButtons();
    Refresh();
}

void OrderListUI::NextPage() {
    m_page = m_page + 1;
    // The limit is the page count of the last answer shown, or 1 while another list is loading.
    if (m_page > m_pageCount) {
        m_page = m_pageCount;
    }
    UpdatePagingButtons();
    Refresh();
}

void OrderListUI::UpdatePagingButtons() {
    // While busy all of these buttons are off and must stay so; EndBusy calls this again when the
    // count reaches zero.
    if (m_pManager == nullptr || IsBusy()) {
        return;
    }
    if (CControlUI* last = m_pManager->FindControl(L"waimai_order_list_last")) {
        last->SetEnabled(m_page > 1);
    }
    if (CControlUI* next = m_pManager->FindControl(L"waimai_order_list_next")) {
        next->SetEnabled(m_page < m_pageCount);
    }
}

void OrderListUI::ShowPageLabel() {
    if (m_pManager == nullptr) {
        return;
    }
    if (CControlUI* label = m_pManager->FindControl(L"waimai_order_list_page")) {
        label->SetText(L"第 " + CDovatrekString::AnsiToUnicode(std::to_string(m_page)) + L"页/共 " +
                       CDovatrekString::AnsiToUnicode(std::to_string(m_pageCount)) + L"页");
    }
}

void OrderListUI::RemoveRows() {
    // Taken from the end, so no remaining row changes its index.
    while (GetCount() > 0) {
        auto* row = dynamic_cast<CWaimaiOrderItemUI*>(GetItemAt(GetCount() - 1));
        if (row == nullptr) {
            RemoveAt(GetCount() - 1);
            continue;
        }
        // With true the row outlives its removal, and m_spareRows then owns it. A control of
        // another class cannot be refilled as an order, so it is removed without being kept.
        RemoveAt(GetCount() - 1, true);
        // A chosen row must not carry its highlight over to the next order it shows.
        row->SetBorderColor(kBorder);
        m_spareRows.emplace_back(row);
    }
}

CWaimaiOrderItemUI* OrderListUI::NewRow() {
    if (!m_spareRows.empty()) {
        // Released before the pop, which would otherwise delete the row. The caller owns it until
        // it is added to the list.
        CWaimaiOrderItemUI* row = m_spareRows.back().release();
        m_spareRows.pop_back();
        return row;
    }
    OrderItemBuilderCallback callback;
    CDialogBuilder builder;
    CControlUI* control = builder.Create(L"waimai_order_item.xml", &callback, m_pManager);
    auto* row = dynamic_cast<CWaimaiOrderItemUI*>(control);
    if (row == nullptr) {
        // The skin may have produced a control of another class, which nobody else owns; when
        // nothing was created, deleting null does nothing.
        delete control;
        LOG_INFO("create waimai_order_item fail!");
    }
    return row;
}

void OrderListUI::AddRows(const rapidjson::Value* rows) {
    if (rows == nullptr) {
        return;
    }
    for (const rapidjson::Value& row : rows->GetArray()) {
        // Anything but an object names no order; a row for it could only act on "".
        if (!row.IsObject()) {
            continue;
        }
        CWaimaiOrderItemUI* item = NewRow();
        if (item == nullptr) {
            continue;
        }
        item->SetType(m_type);
        item->SetData(row);
        // A reused row keeps the button state it was parked with, so it is brought in line with
        // the present busy state.
        EnableRowButtons(item, !IsBusy());
        Add(item);
    }
}
