// A new-order card's state line says only what the vendor's details and the
// print journal know.
#include <gtest/gtest.h>

#include <vector>

#include "ui/windows/noticecardstate.h"

namespace {

// Checks the state line built for an order card from the vendor's status text, a flag for a
// confirmation under way, and a list of print jobs. The two helpers build journal entries, and the
// table combines them with a status and the flag. The loop turns a table row into an order with
// the fixed id o1 and compares the text, naming the failing case.
JournalEntry Job(const std::string& order_id, const std::string& target, JournalState state) {
    JournalEntry job;
    job.order_id = order_id;
    job.target = target;
    job.state = state;
    return job;
}

// A kitchen job that went to its fallback k2.
JournalEntry MovedAwayJob(const std::string& order_id) {
    JournalEntry job = Job(order_id, "k1", JournalState::kFailed);
    // Just the note marks the k1 failure as a move. With a printed k2 job beside it the table
    // expects 已打印, while a k1 failure without such a note gives 未打印.
    job.note = std::string(kMovedToNote) + "k2";
    return job;
}

TEST(NoticeCardState, NamesOnlyWhatIsKnown) {
    const JournalState kWaiting = JournalState::kWaiting;
    const JournalState kPrinting = JournalState::kPrinting;
    const JournalState kPrinted = JournalState::kPrinted;
    const JournalState kFailed = JournalState::kFailed;
    struct Case {
        const char* what;
        std::string status;
        bool confirming;
        std::vector<JournalEntry> jobs;
        std::wstring text;
    };
    // The line has an order part and a print part joined by " · ", and either may be absent: an
    // empty status, no confirmation and one waiting job leave 待打印 alone.
    const Case cases[] = {
        {"confirmed, every printer done", "已确认", false,
         {Job("o1", "shouyin", kPrinted), Job("o1", "k1", kPrinted)}, L"已接单 · 已打印"},
        {"one printer still to go", "已确认", false, {Job("o1", "shouyin", kPrinted), Job("o1", "k1", kWaiting)},
         L"已接单 · 待打印"},
        {"a printer on it", "已确认", false, {Job("o1", "shouyin", kPrinting)}, L"已接单 · 打印中"},
        {"a failed job outweighs a printed one", "已确认", false,
         {Job("o1", "shouyin", kPrinted), Job("o1", "k1", kFailed)}, L"已接单 · 未打印"},
        {"a ticket moved to its fallback counts there", "已确认", false,
         {Job("o1", "shouyin", kPrinted), MovedAwayJob("o1"), Job("o1", "k2", kPrinted)}, L"已接单 · 已打印"},
        {"another order's jobs don't count", "已确认", false, {Job("o2", "shouyin", kPrinted)}, L"已接单"},
        {"confirmation asked for, not yet seen", "未处理", true, {Job("o1", "shouyin", kPrinted)},
         L"正在自动接单 · 已打印"},
        {"no automatic confirmation", "未处理", false, {}, L"待接单"},
        {"no details yet", "", true, {}, L"正在自动接单"},
        {"no details, nothing asked", "", false, {Job("o1", "shouyin", kWaiting)}, L"待打印"},
        {"the vendor's own word", "已取消", false, {}, L"已取消"},
    };
    for (const Case& c : cases) {
        CWaimaiOrder order;
        // Jobs are matched by this id, so it has to equal the o1 in the table; the o2 job then
        // adds nothing.
        order.id = "o1";
        order.order_status = c.status;
        EXPECT_EQ(NoticeCardStateText(order, c.jobs, c.confirming), c.text) << c.what;
    }
}

}  // namespace
