// The day's verdict: every promise the engine makes, checked against what
// came out on paper, what the vendor got and what the disk holds.
#include <algorithm>

#include "sim/day_world.h"

namespace shopday {

namespace {

std::string Key(const std::string& order_id, const std::string& target) { return order_id + " on " + target; }

bool EndedWithReason(const JournalEntry& entry) {
    if (entry.state != JournalState::kFailed) return false;
    for (const char* reason : {kFailAbandoned, kFailGaveUp, kFailPrinterDeleted, kFailNoDetails}) {
        if (entry.note == reason) return true;
    }
    return entry.note.rfind(kFailStatusNotForPrint, 0) == 0;
}

}  // namespace

void Day::Judge() {
    for (const std::string& call : m_vendor.foreign_calls) Fail("asked the vendor with another shop's sign-in: " + call);
    for (const std::string& fault : m_faults_seen) Fail(fault);
    for (const std::string& early : m_printers.early_attempts) Fail("printer failing mid-job attempted again: " + early);
    if (m_printers.direct_prints > 0) Fail("the engine wrote to a printer itself, not through its executor");
    if (m_printers.pauses_waited_out > 0) Happened("mid-job-failure-waited-out");
    if (m_printers.settled > 0) Happened("queued-receipt-settled-at-start");

    // The fallback failing with moved tickets on it, and a printer printing
    // its own tickets again after some of them moved.
    std::map<std::string, std::int64_t> first_moved;  // kitchen -> first moved copy begun
    for (const sim::PaperCopy& copy : m_printers.Paper()) {
        if (copy.origin == copy.target) continue;
        auto first = first_moved.emplace(copy.origin, copy.started_ms).first;
        first->second = std::min(first->second, copy.started_ms);
    }
    for (const sim::PaperCopy& copy : m_printers.Paper()) {
        auto moved = first_moved.find(copy.target);
        if (copy.origin == copy.target && copy.complete && moved != first_moved.end() &&
            copy.started_ms > moved->second) {
            Happened("printer-back-after-its-tickets-moved");
        }
    }
    for (const auto& entry : m_disk.entries) {
        if (!entry.second.moved_from.empty() && entry.second.attempts > 1) Happened("fallback-failing-with-moved-tickets");
    }

    // A copy is unmarked and single unless it may have been had already: a
    // write cut short, or one whose outcome the engine never heard.
    std::map<std::string, int> complete, unmarked, ambiguous, cancellations;
    for (const sim::PaperCopy& copy : m_printers.Paper()) {
        // A ticket moved to a fallback printer counts as its kitchen's.
        const std::string key = Key(copy.order_id, copy.origin);
        if (copy.origin != copy.target) Happened("kitchen-tickets-moved");
        if (copy.origin != copy.target && copy.complete && copy.reprint_mark) Happened("moved-ticket-marked");
        if (copy.cancellation) {
            const sim::Vendor::Order* order = m_vendor.Find(copy.order_id);
            // A kitchen's ticket moved to the receipt printer is cancelled there.
            if (!IsKitchen(copy.origin)) Fail("a cancellation ticket of the receipt printer's: " + key);
            if (copy.origin != copy.target && copy.complete) Happened("moved-ticket-cancelled");
            if (!order || order->status != "已取消") Fail("a cancellation ticket for an order not cancelled: " + key);
            if (copy.complete && !copy.reprint_mark && ++cancellations[key] > 1) Fail("cancellation tickets: 2 of " + key);
            continue;
        }
        if (!copy.complete) {
            ++ambiguous[key];
            continue;
        }
        ++complete[key];
        ++m_verdict.copies;
        if (copy.ambiguous) ++ambiguous[key];
        if (!copy.reprint_mark) ++unmarked[key];
        const JobKey job = KeyOf(copy.job, copy.epoch);
        std::int64_t since = m_disk.FirstSeenTrueMs(copy.job);
        for (std::int64_t retried : m_retried[job]) {
            if (retried <= copy.started_ms) since = std::max(since, retried);
        }
        auto abandoned = m_abandoned.find(job);
        if (abandoned != m_abandoned.end() && copy.started_ms > abandoned->second && since < abandoned->second) {
            Fail("printed after the cashier abandoned it: " + key);
        }
        for (const LostAbandon& lost : m_abandons_lost) {
            if (lost.job != job || copy.started_ms <= lost.from || copy.started_ms > lost.until) continue;
            if (since < lost.from) Fail("printed after the cashier abandoned it: " + key);
        }
        if (since > 0 && copy.started_ms - since > kGiveUp + m_wall_set_back) {
            Fail("printed " + std::to_string((copy.started_ms - since) / kMinute) + " min after it was journaled: " + key);
        }
    }
    for (const sim::PaperCopy& copy : m_interrupted) ++ambiguous[Key(copy.order_id, copy.origin)];

    if (m_vendor.unknown_confirms > 0) Fail("a forged id was confirmed");
    // Once refused, an id is not asked for again until the next start or
    // sign-in, unless the cashier asks to print it again.
    for (const auto& fetched : m_vendor.unknown_fetches) {
        const int retries = m_order_retries[fetched.first];
        if (fetched.second <= m_sign_ins + retries) continue;
        Fail("forged id " + fetched.first + " fetched " + std::to_string(fetched.second) + " times in " +
             std::to_string(m_sign_ins) + " sign-ins");
    }
    for (const sim::PaperCopy& copy : m_printers.Paper()) {
        if (!m_vendor.Find(copy.order_id)) Fail("a forged id was printed: " + copy.order_id);
    }
    for (const auto& entry : m_disk.entries) {
        const JournalEntry& row = entry.second;
        if (row.state == JournalState::kWaiting || row.state == JournalState::kPrinting) {
            Fail("still unprinted at closing: job " + std::to_string(row.id) + ", " + Key(row.order_id, row.target));
        }
        const sim::Vendor::Order* order = m_vendor.Find(row.order_id);
        if (order && !row.account.empty() && row.account != order->account) {
            Fail("job " + std::to_string(row.id) + " journaled under " + row.account + ", its order is " + order->account + "'s");
        }
    }
    for (const auto& entry : m_vendor.Orders()) {
        ++m_verdict.orders;
        JudgeOrder(entry.second, complete, unmarked, ambiguous);
    }
}

void Day::JudgeOrder(const sim::Vendor::Order& order, const std::map<std::string, int>& complete,
                     const std::map<std::string, int>& unmarked, const std::map<std::string, int>& ambiguous) {
    const auto count = [](const std::map<std::string, int>& counts, const std::string& key) {
        auto it = counts.find(key);
        return it == counts.end() ? 0 : it->second;
    };
    const bool retried = m_order_retries.count(order.id) != 0;
    if (m_forged.count(order.id)) {
        if (order.confirmations > 0) Fail("a forged push's order was confirmed: #" + order.order_no);
        // The cashier's retry from the history prints whatever the order's state.
        for (const sim::PaperCopy& copy : m_printers.Paper()) {
            if (copy.order_id != order.id || retried) continue;
            Fail("a forged push's order was printed: #" + order.order_no + " on " + copy.target);
            break;
        }
        return;
    }
    bool taken = order.confirmations > 0 || m_announced.count(order.id) != 0;
    for (const auto& row : m_disk.entries) taken = taken || row.second.order_id == order.id;
    for (const sim::PaperCopy& copy : m_printers.Paper()) taken = taken || copy.order_id == order.id;
    const bool cancelled = order.status == "已取消";
    if (!taken) {
        if (!cancelled) Fail("order #" + order.order_no + " was never taken in");
        return;
    }
    if (!cancelled && order.confirmations == 0) Fail("order #" + order.order_no + " was taken in but never confirmed");
    if (m_hand_first.count(order.id) && !m_announced.count(order.id) && !cancelled && !m_cut_off.count(order.id)) {
        Fail("order #" + order.order_no + ", printed by hand before its push, never popped up");
    }
    for (const std::string& target : sim::Printers::All()) {
        const std::string key = Key(order.id, target);
        const int hand = count(m_hand_prints, key);
        if (count(unmarked, key) > 1 + hand) Fail("unmarked copies: " + std::to_string(count(unmarked, key)) + " of " + key);
        if (count(complete, key) > 1 + hand + count(ambiguous, key)) {
            Fail("copies: " + std::to_string(count(complete, key)) + " of " + key);
        }
        bool shown = false;
        std::string states;
        for (const auto& row : m_disk.entries) {
            const JournalEntry& e = row.second;
            if (e.order_id != order.id || (e.moved_from.empty() ? e.target : e.moved_from) != target) continue;
            states += std::string(" ") + JournalStateName(e.state) + "(" + e.note + ")";
            shown = shown || EndedWithReason(e);
        }
        // Here an order reads confirmed only once this client confirmed it.
        const bool taken_here = order.confirmations > 0 && !cancelled && !m_hand_confirms_lost.count(order.id);
        if (count(complete, key) == 0 && taken_here && !m_printers.Deleted(target) &&
            states.find(kFailStatusNotForPrint) != std::string::npos) {
            Fail("confirmed by this client, never printed: #" + order.order_no + " on " + target + ", journal:" + states);
        }
        // Without a journal the strip says so all day, in place of the history.
        if (m_printers.Deleted(target) || count(complete, key) > 0 || shown || m_disk.unreadable || cancelled) continue;
        // Confirmed by the cashier's hand while the full disk kept its jobs
        // in memory, and a crash took them: no new-order list brings it back.
        if (states.empty() && m_confirmed_by_hand.count(order.id) && m_disk_was_full && m_verdict.crashes > 0) continue;
        Fail("never printed and not shown failed: #" + order.order_no + " on " + target + ", journal:" + states);
    }
}

}  // namespace shopday
