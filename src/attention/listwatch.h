#pragma once
#include <set>
#include <string>
#include <vector>

// A row of the refund or the cancelled list, as the list gives it.
struct WatchedRow {
    std::string id;
    std::string order_no;
    std::string restaurant_number;
    std::string customer_name;
    std::string price;
    std::string refund_status;
    // When it was placed, as the vendor writes it.
    std::string placed;
};

// What is new on the first pages of the refund and cancelled lists since the
// last look. Lists run newest first, so a row that leaves the first page
// never comes back to it: the last look is all there is to remember.
class ListWatch {
public:
    // Refund requests waiting for the shop (refund state 1) not waiting at
    // the last look; at the first look every waiting one is news, since each
    // still needs an answer. `answered`: those waiting at the
    // last look and no longer.
    std::vector<WatchedRow> LookAtRefunds(const std::vector<WatchedRow>& rows, std::vector<std::string>& answered);
    // Refund requests waiting for the shop at the last look.
    int WaitingRefunds() const { return static_cast<int>(m_waiting.size()); }
    // Orders on the cancelled list that were not on it at the last look. The
    // first look cannot tell old from new: it returns every row with `first`
    // set, for the caller to keep those it has reason to call new.
    std::vector<WatchedRow> LookAtCancelled(const std::vector<WatchedRow>& rows, bool& first);

private:
    std::set<std::string> m_waiting;
    bool m_cancelledSeen = false;
    std::set<std::string> m_cancelled;
};

// A refund state in the cashier's words ("待处理"), empty for one unknown.
std::wstring RefundStateText(const std::string& refund_status);
