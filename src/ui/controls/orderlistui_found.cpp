// Orders found by the search box or read from the book, shown as the list's rows.
#include <rapidjson/document.h>

#include "ui/controls/orderlistui.h"
#include "ui/controls/waimaiorderitemui.h"
#include "helper/cdovatrekstring.h"
#include "print/journal/foundorders.h"
#include "api/orderbookday.h"
#include "platform/ui/uimanager.h"

namespace {

// Joins the local-record label, the status last seen and the clock time with dots; an empty status
// drops out together with its dot.
std::wstring LocalMark(const FoundOrder& found) {
    using S = CDovatrekString;
    std::wstring mark = L"本地记录";
    if (!found.status.empty()) mark += L" · " + S::Utf8ToUnicode(found.status);
    return mark + L" · 最后更新 " + S::Utf8ToUnicode(LocalClock(found.seen_ms));
}

}  // namespace

void OrderListUI::ShowFound(const std::vector<FoundOrder>& found, const FoundView& view) {
    // A list answer still on its way belongs to what was shown before.
    m_latestRequest->store(++m_request);
    RemoveRows();
    m_selected = -1;
    // Zero stands for no fetched list, so the first Refresh after the search clears these rows and
    // loads its page afresh.
    m_shownType = 0;
    m_shownPage = 0;
    ShowStaleBar(view.note);
    for (const FoundOrder& order : found) {
        rapidjson::Document row;
        row.Parse(order.row.c_str(), order.row.size());
        // A stored row that is not a JSON object is left out, and the rest still show.
        if (row.HasParseError() || !row.IsObject()) continue;
        CWaimaiOrderItemUI* item = NewRow();
        if (item == nullptr) continue;
        item->SetType(order.type);
        item->SetData(row);
        // Called with an empty text too, because a reused row may still carry the mark of an
        // earlier order.
        item->ShowMark(order.local ? LocalMark(order) : std::wstring());
        item->SetServerDown(view.server_down);
        Add(item);
    }
    // Must precede the paging lines below: it switches back and forward together with the rows'
    // buttons and would overwrite what the view asks for.
    EnableButtons(!IsBusy());
    if (m_pManager != nullptr) {
        if (CControlUI* label = m_pManager->FindControl(L"waimai_order_list_page")) label->SetText(view.caption);
        if (CControlUI* last = m_pManager->FindControl(L"waimai_order_list_last")) last->SetEnabled(view.back);
        if (CControlUI* next = m_pManager->FindControl(L"waimai_order_list_next")) next->SetEnabled(view.forward);
    }
    SetScrollPos(SIZE{0, 0});
    NoteLayoutChange();
    if (GetCount() == 0) {
        ShowStateBox(view.empty, false);
    } else {
        HideStateBox();
    }
}
