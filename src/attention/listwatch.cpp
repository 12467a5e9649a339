/*
 * Compares the rows of each look with the ids remembered from the one before, then replaces that
 * memory with the current ids. Refunds and cancellations are remembered apart. A row missing from
 * the list passed in counts as gone.
 */
#include "attention/listwatch.h"

namespace {

// A request asked again (5) waits for the vendor's staff, not for the shop.
bool Waiting(const WatchedRow& row) { return row.refund_status == "1"; }

}  // namespace

std::vector<WatchedRow> ListWatch::LookAtRefunds(const std::vector<WatchedRow>& rows,
                                                 std::vector<std::string>& answered) {
    std::vector<WatchedRow> news;
    std::set<std::string> waiting;
    for (const WatchedRow& row : rows) {
        if (!Waiting(row)) continue;
        waiting.insert(row.id);
        if (!m_waiting.count(row.id)) news.push_back(row);
    }
    answered.clear();
    // With 7 and 8 remembered and 8 and 9 waiting now, 7 is answered and 9 is news. A row still
    // listed but in another state counts as answered.
    for (const std::string& id : m_waiting) {
        if (!waiting.count(id)) answered.push_back(id);
    }
    m_waiting = std::move(waiting);
    return news;
}

std::vector<WatchedRow> ListWatch::LookAtCancelled(const std::vector<WatchedRow>& rows, bool& first) {
    std::vector<WatchedRow> news;
    std::set<std::string> listed;
    // The flag is needed because an empty m_cancelled can also mean an earlier look that found
    // nothing.
    first = !m_cancelledSeen;
    for (const WatchedRow& row : rows) {
        listed.insert(row.id);
        if (first || !m_cancelled.count(row.id)) news.push_back(row);
    }
    m_cancelled = std::move(listed);
    m_cancelledSeen = true;
    return news;
}

std::wstring RefundStateText(const std::string& refund_status) {
    if (refund_status == "1") return L"待商家处理";
    if (refund_status == "2") return L"已同意退款";
    if (refund_status == "3") return L"已拒绝退款";
    if (refund_status == "4") return L"退款未通过";
    if (refund_status == "5") return L"等待客服处理";
    return L"";
}
