/*
 * Polls the server's refund and cancelled lists, and at times the new-order list, and turns
 * changes into cards, desktop notes, voice tasks and cancellations for the print engine. Look
 * fetches on a background worker and returns a closure that compares the pages with what
 * m_listWatch and the alert schedule know. The rows behind cards are kept in m_rows, where OnEvent
 * finds them when a button is pressed. m_watching lets one look run at a time.
 */
#include "ui/windows/refundcancelwatch.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "attention/alertsettings.h"
#include "attention/listwatch.h"
#include "attention/newlistwatch.h"
#include "helper/cdovatrekstring.h"
#include "base/loginit.h"
#include "print/engine/engine_cancellation.h"
#include "push/cmessagepush.h"
#include "api/cquorvinhttpclient.h"
#include "api/answerenvelope.h"
#include "api/jsonfieldreader.h"
#include "api/orderlistquery.h"
#include "base/params.h"
#include "platform/os/desktop_notify.h"
#include "platform/ui/uitimer.h"
#include "ui/windows/cconfirmdlg.h"
#include "ui/windows/cnewordernoticewnd.h"
#include "ui/windows/desktopnotes.h"
#include "ui/windows/mainframe.h"
#include "ui/windows/neworderrings.h"
#include "ui/windows/newordercards.h"
#include "ui/windows/orderactions.h"
#include "ui/windows/ordertabcounts.h"
#include "ui/windows/signinlink.h"
#include "ui/async/windowrequests.h"

namespace {

// Read by Start, so SetInterval must be called before it. With zero or less Start does nothing,
// not even the first look.
std::chrono::milliseconds g_watchInterval{30000};
constexpr int kNewList = 1;
constexpr int kCancelledList = 6;
constexpr int kRefundList = 7;
constexpr char kRefundKey[] = "refund:";
// Taken in this long before the first look, a cancelled order is still news.
constexpr std::int64_t kFirstLookMs = 2 * 60 * 60 * 1000;
constexpr char kCancelKey[] = "cancel:";
// Kept for the cards' actions, as many as the pop-up keeps cards.
constexpr std::size_t kRowsKept = 20;

// `ok` tells a list that is empty from one that could not be read; only the first may change what
// is known.
struct FirstPage {
    bool ok = false;
    int count = -1;
    std::vector<WatchedRow> rows;
};

FirstPage FetchFirstPage(int type) {
    FirstPage page;
    std::string response;
    CQuorvinHttpClient::RequestOld(OrderListPath(type), {{"page", "1"}}, response);
    rapidjson::Document doc;
    if (!ParseAnswer(response, doc, QV_ANSWER_SITE) || !HasEnvelope(doc, QV_ANSWER_SITE) ||
        !IsAccepted(doc, QV_ANSWER_SITE)) {
        return page;
    }
    const rapidjson::Value* data = AnswerData(doc);
    if (data == nullptr) return page;
    const JsonFieldReader answer(*data);
    page.count = OrderListCount(answer.Find("count"));
    const rapidjson::Value* rows = answer.Array("rows");
    // An accepted answer without a "rows" array still counts as not read.
    if (rows == nullptr) return page;
    page.ok = true;
    for (const rapidjson::Value& value : rows->GetArray()) {
        if (!value.IsObject()) continue;
        const JsonFieldReader fields(value);
        WatchedRow row;
        fields.Text("id", row.id);
        fields.Text("order_no", row.order_no);
        fields.Text("restaurant_number", row.restaurant_number);
        fields.Text("customer_name", row.customer_name);
        fields.Text("price", row.price);
        fields.Text("refund_status", row.refund_status);
        fields.Text("init_date", row.placed);
        // The id is the key of cards, notes and kept rows, so a row without one is left out while
        // the rest of the page still counts.
        if (!row.id.empty()) page.rows.push_back(row);
    }
    return page;
}

std::wstring U(const std::string& text) { return CDovatrekString::Utf8ToUnicode(text); }

// As far back as the missed-order recovery looks.
long RecoverMinutes() {
    const std::string text = GetParam("setting_waimai_recover_minutes");
    char* end = nullptr;
    const long minutes = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a positive number: "90" gives 90, while an empty text, "90m", "0" and
    // "-5" give 120.
    return text.empty() || *end != '\0' || minutes <= 0 ? 120 : minutes;
}

// A missing name or price is left out, so the result may be empty.
std::wstring RowFacts(const WatchedRow& row) {
    std::wstring facts;
    if (!row.customer_name.empty()) facts = L"顾客：" + U(row.customer_name) + L"　";
    if (!row.price.empty()) facts += L"总计：￥" + U(row.price);
    return facts;
}

}  // namespace

void RefundCancelWatch::SetInterval(std::chrono::milliseconds interval) { g_watchInterval = interval; }

void RefundCancelWatch::Start(UINT_PTR timer) {
    if (g_watchInterval.count() <= 0) return;
    ::SetTimer(m_pm.GetPaintWindow(), timer, static_cast<UINT>(g_watchInterval.count()));
    // What waits for the shop is known from the start, not half a minute later.
    Look();
}

void RefundCancelWatch::Look() {
    CMessagePush* push = m_link.Get();
    // A tick that comes while a look is still running is skipped, so answers are never compared
    // out of order.
    if (m_watching || !push) return;
    m_watching = true;
    // The new-order list too when an order may wait unseen: at sign-in (one
    // this copy took in before a restart), after the push link was down, or
    // while one rings (it may have been taken at another counter).
    const PushLinkStatus link = push->GetPushLinkStatus();
    // A changed since_ms also catches a link that went down and came back between two looks, when
    // `connected` is true at both.
    const bool new_list = !m_watchedOnce || !link.connected || link.since_ms != m_watchedLinkSince ||
                          !m_parts.alert.Schedule().Followed().empty();
    m_watchedOnce = true;
    m_watchedLinkSince = link.since_ms;
    windowrequests::StartBackground(m_pm.GetPaintWindow(), [this, new_list] {
        const FirstPage refunds = FetchFirstPage(kRefundList);
        const FirstPage cancelled = FetchFirstPage(kCancelledList);
        // A list not asked for has `ok` false and is passed over below just like a failed fetch.
        const FirstPage fresh = new_list ? FetchFirstPage(kNewList) : FirstPage();
        return [this, refunds, cancelled, fresh] {
            // Cleared whatever the fetches gave, or no later tick would look again.
            m_watching = false;
            // Each list is judged by its own `ok`, so one failed fetch doesn't hold up the other
            // two.
            if (fresh.ok) OnNewListLooked(fresh.rows, fresh.count);
            if (refunds.ok) {
                m_parts.tabCounts.Show(kRefundList, refunds.count);
                std::vector<std::string> answered;
                // One call gives both results: the requests to announce are returned, and the ids
                // of those no longer waiting are put in `answered`.
                for (const WatchedRow& row : m_listWatch.LookAtRefunds(refunds.rows, answered)) OnRefundRequest(row);
                for (const std::string& id : answered) OnRefundAnswered(id);
                // Read after the comparison, so the number includes this look.
                m_refundsWaiting = m_listWatch.WaitingRefunds();
            }
            if (cancelled.ok) {
                // Set by LookAtCancelled; OnOrderCancelled is stricter when it is true.
                bool first = false;
                for (const WatchedRow& row : m_listWatch.LookAtCancelled(cancelled.rows, first)) {
                    OnOrderCancelled(row, first);
                }
            }
        };
    });
}

void RefundCancelWatch::OnNewListLooked(const std::vector<WatchedRow>& rows, int count) {
    AlertSchedule& alerts = m_parts.alert.Schedule();
    const NewListLook look = LookAtNewList(rows, count, alerts.Followed(), std::time(nullptr), RecoverMinutes());
    const bool autoconfirm = GetParam("setting_is_new_waimai_autoconfirm") == "1";
    for (const std::string& id : look.waiting) {
        // An order may wait in the list over many looks, or have been announced already. Without
        // this check it would arrive again each time.
        if (!alerts.Knows(id)) alerts.Arrived(id, autoconfirm, AlertSchedule::Clock::now(), AlertRepeat());
    }
    for (const std::string& id : look.gone) m_frame.AlertHandled(id);
}

void RefundCancelWatch::KeepRow(const WatchedRow& row) {
    // m_rowIds holds each id once, in order of first arrival. A row seen again gets new data but
    // keeps its place.
    if (!m_rows.count(row.id)) m_rowIds.push_back(row.id);
    m_rows[row.id] = row;
    // The 21st id pushes out the oldest. A call adds at most one, so removing one is enough, and
    // both containers keep the same ids.
    if (m_rowIds.size() > kRowsKept) {
        m_rows.erase(m_rowIds.front());
        m_rowIds.pop_front();
    }
}

void RefundCancelWatch::OnRefundRequest(const WatchedRow& row) {
    LOG_INFO("refund request waits for the shop, order no:" << row.order_no);
    // OnEvent needs the kept row: without it the card's buttons would only close the card.
    KeepRow(row);
    const std::wstring caption = OrderCaption(row.restaurant_number, row.order_no);
    CMessagePush* push = m_link.Get();
    if (push && GetParam("setting_is_new_waimai_voice") == "1") push->AddVoiceTask(std::string());
    if (CNewOrderNoticeWnd* notice = m_parts.cards.Popup()) {
        CNewOrderNoticeWnd::EventCard card;
        // Card and desktop note share this key, by which OnRefundAnswered removes the one and
        // replaces the other.
        card.key = kRefundKey + row.id;
        card.title = caption + L" 申请退款";
        card.detail = RowFacts(row) + L"　" + RefundStateText(row.refund_status);
        card.buttons = {{"view", L"查看"}, {"disagree", L"拒绝"}, {"agree", L"同意"}};
        notice->ShowEvent(card);
    }
    // Shown even without a pop-up. It offers only "view"; agreeing and refusing are left to the
    // card.
    m_parts.notes.Show(kRefundKey + row.id, {caption + L" 申请退款", RowFacts(row), true, {{"view", L"查看"}}});
}

void RefundCancelWatch::OnRefundAnswered(const std::string& id) {
    // Comes before the row is looked up, so the card goes even when its row is no longer kept.
    if (m_parts.cards.Shown()) m_parts.cards.Shown()->RemoveEvent(kRefundKey + id);
    const auto row = m_rows.find(id);
    if (row == m_rows.end()) return;
    // The note that asked is replaced, not left asking.
    m_parts.notes.Show(kRefundKey + id,
                  {OrderCaption(row->second.restaurant_number, row->second.order_no) + L" 退款申请已处理", L"", false, {}});
}

void RefundCancelWatch::OnOrderCancelled(const WatchedRow& row, bool first_look) {
    // Only orders this counter took in concern its kitchen.
    CMessagePush* push = m_link.Get();
    // Without the push object there are no print jobs to ask about and no engine to tell.
    if (!push) return;
    const std::vector<JournalEntry> jobs = push->GetOrderPrintJobs(row.id);
    if (jobs.empty()) return;
    // At the first look after a start an order taken in lately is news (it
    // may have been cancelled while this copy was away); older ones are the
    // kitchen's past.
    if (first_look) {
        const std::int64_t now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::system_clock::now().time_since_epoch()).count();
        // One recent job is enough: at 90 minutes it is 5,400,000 ms old, under the limit of
        // 7,200,000.
        const bool lately = std::any_of(jobs.begin(), jobs.end(), [now_ms](const JournalEntry& job) {
            return now_ms - job.created_ms < kFirstLookMs;
        });
        // Such an entry shows that the cancellation was dealt with before this start, so it is not
        // announced again.
        const bool answered = std::any_of(jobs.begin(), jobs.end(), [](const JournalEntry& job) {
            return job.source == JournalSource::kCancellation || job.note == kFailOrderCancelled;
        });
        if (!lately || answered) return;
    }
    LOG_INFO("order cancelled after it was taken in, order no:" << row.order_no);
    KeepRow(row);
    // Judged from entries read before AddCancellation, so it tells what was still to be printed
    // when the cancellation was noticed.
    const bool waiting = std::any_of(jobs.begin(), jobs.end(), [](const JournalEntry& job) {
        return job.state == JournalState::kWaiting || job.state == JournalState::kPrinting;
    });
    // Only "0" turns the kitchens' slips off, so an unset value leaves them on; the voice setting,
    // in contrast, needs "1".
    const bool tickets = GetParam("setting_cancel_to_chufang") != "0";
    push->AddCancellation(row.id, row.order_no, tickets);
    // What the engine is about to do with it, read from the same entries.
    const std::size_t kitchens = tickets ? CancellationTargets(jobs).size() : 0;
    // The same call OnNewListLooked makes for an order that is gone from the new-order list.
    m_frame.AlertHandled(row.id);
    const std::wstring caption = OrderCaption(row.restaurant_number, row.order_no);
    if (GetParam("setting_is_new_waimai_voice") == "1") push->AddVoiceTask(std::string());
    if (CNewOrderNoticeWnd* notice = m_parts.cards.Popup()) {
        CNewOrderNoticeWnd::EventCard card;
        card.key = kCancelKey + row.id;
        card.title = caption + L" 已取消";
        // Slips sent come before tickets stopped: two kitchens give "已向 2 台厨房打印机发送取消单" even if
        // tickets were waiting. With neither, the customer and price are shown.
        card.detail = kitchens > 0 ? L"已向 " + std::to_wstring(kitchens) + L" 台厨房打印机发送取消单"
                      : waiting         ? L"未打印的小票已停止打印"
                                        : RowFacts(row);
        card.buttons = {{"view", L"查看"}, {"close", L"知道了"}};
        notice->ShowEvent(card);
    }
    m_parts.notes.Show(kCancelKey + row.id, {caption + L" 已取消", RowFacts(row), false, {{"view", L"查看"}}});
}

bool RefundCancelWatch::OnEvent(const std::string& key, const std::string& action) {
    std::string id;
    // The prefix tells whose card it is: "refund:123" gives the id "123". A key with neither
    // prefix, or with nothing after it, leaves `id` empty and is refused.
    if (key.rfind(kRefundKey, 0) == 0) id = key.substr(sizeof(kRefundKey) - 1);
    if (key.rfind(kCancelKey, 0) == 0) id = key.substr(sizeof(kCancelKey) - 1);
    if (id.empty()) return false;
    const auto row = m_rows.find(id);
    // A row pushed out by newer ones leaves nothing to act on, so its card closes whichever button
    // was pressed.
    if (action == "close" || row == m_rows.end()) {
        if (m_parts.cards.Shown()) m_parts.cards.Shown()->RemoveEvent(key);
        return true;
    }
    if (action == "view") {
        if (m_parts.cards.Shown()) m_parts.cards.Shown()->RemoveEvent(key);
        m_open(id, row->second.order_no);
        return true;
    }
    // Still true for an unknown action, because the key is one of these cards'.
    if (action != "agree" && action != "disagree") return true;
    // Copied out of the row, which later looks may drop from m_rows before the request is
    // answered.
    const std::wstring caption = OrderCaption(row->second.restaurant_number, row->second.order_no);
    const bool agree = action == "agree";
    if (!AskConfirm(m_pm.GetPaintWindow(), agree ? L"同意退款" : L"拒绝退款",
                    (agree ? L"确定同意订单 " : L"确定拒绝订单 ") + caption + L" 的退款？")) {
        // The card stays when the cashier says no to the question, so the request can still be
        // answered from it.
        return true;
    }
    // One answer per request: the card goes while it is sent.
    if (m_parts.cards.Shown()) m_parts.cards.Shown()->RemoveEvent(key);
    const std::wstring verb = U(action);
    // The request runs first; the closure it returns then shows the outcome. The lambdas hold
    // copies of the id and caption, not the iterator into m_rows.
    m_frame.StartRequest([this, verb, id, caption] {
        const OrderActionOutcome outcome = RunOrderAction(verb, id, "");
        return [this, caption, outcome] {
            m_frame.ShowNotice(caption + L" " + (outcome.ok ? outcome.done : outcome.verb + L"失败：" + outcome.reason),
                       outcome.ok);
            // Done after a failure as well, so the list is fetched again either way, 1.5 s later.
            m_frame.ScheduleListRefresh(1500);
        };
    });
    return true;
}
