// What happens in the shop as the script says: the vendor's pushes, the
// cashier's clicks, the printers' moods, the disk, the power.
#include <algorithm>

#include "api/cwaimaiorder.h"
#include "sim/day_world.h"

namespace shopday {

namespace {

// Carries out one scripted event against the simulated shop. Apply changes the fake vendor,
// printers, disk or clock directly and posts to the engine only what the client could hear or the
// cashier could click at that moment. Along the way it keeps the books that the verdict is judged
// by: each hand print or retry allows one more copy, and abandoned jobs are noted with their time.
// These notes are made before the event is posted, and their keys must be built the same way as
// the ones Judge looks up.
std::string Key(const std::string& order_id, const std::string& target) { return order_id + " on " + target; }

bool Open(const JournalEntry& entry) {
    return entry.state == JournalState::kWaiting || entry.state == JournalState::kPrinting;
}

}  // namespace

// A push reaches the client only if it is running, signed in to the order's own account and
// online. A lost one leaves the order with the vendor, to be found through the new-order list that
// Recover posts.
void Day::Push(const Event& event) {
    const sim::Vendor::Order& order = m_vendor.Orders()[event.order_id];
    const bool delivered = Up() && m_signed_in && m_link_up && m_account == order.account;
    if (Trace()) *m_trace << "push #" << order.order_no << (delivered ? "" : " (lost)") << "\n";
    if (!delivered) return;
    // Remembered until Settle has run a batch. If a crash comes first, Died moves it to m_cut_off,
    // which excuses a pop-up that never came.
    m_named.insert(order.id);
    Post(ev::TakenIn{m_account, NamedOrder{order.id, order.order_no}, JournalSource::kPush, true, true});
    // Settle lets the engine take the push in, so that the snapshot can show its jobs. It may also
    // end in a crash, which clears m_snapshot, so the snapshot is tested after it.
    if (!m_faults || !Chance(3) || !Settle() || !m_snapshot) return;
    // The cashier gives the order up at once, before its details come.
    for (const JournalEntry& entry : m_snapshot->OrderJobs(order.id)) {
        if (entry.state != JournalState::kWaiting) continue;
        if (Trace()) *m_trace << "cashier abandons entry " << entry.id << "\n";
        m_abandons_posted.emplace(KeyOf(entry.id, m_epoch), Now());
        Post(ev::Abandon{entry.id});
    }
}

// Picks a random entry that the button applies to: abandoning needs a job still open, while a
// retry takes one in any state but printed, including one still waiting. Nothing happens when no
// entry fits.
void Day::CashierPick(Kind kind) {
    if (!Up() || !m_signed_in || !m_snapshot) return;
    std::vector<std::int64_t> ids;
    // What the history page shows, oldest first.
    const std::vector<JournalEntry>& history = m_snapshot->history;
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        if (kind == Kind::kAbandon ? Open(*it) : it->state != JournalState::kPrinted) ids.push_back(it->id);
    }
    if (ids.empty()) return;
    const std::int64_t id = ids[Rand(static_cast<std::int64_t>(ids.size()))];
    // The id was taken from this same history, so the search finds it and entry can be used
    // without a check.
    const auto entry = std::find_if(history.begin(), history.end(), [id](const JournalEntry& e) { return e.id == id; });
    if (kind == Kind::kAbandon) {
        if (Trace()) *m_trace << "cashier abandons entry " << id << "\n";
        m_abandons_posted.emplace(KeyOf(id, m_epoch), Now());
        Post(ev::Abandon{id});
        return;
    }
    // Noted before the click: a crash before it is applied leaves it undone.
    if (Trace()) *m_trace << "cashier retries entry " << id << "\n";
    m_retried[KeyOf(id, m_epoch)].push_back(Now());
    ++m_order_retries[entry->order_id];
    // Credited to the kitchen the ticket came from. A job of kitchen A that moved to the receipt
    // printer counts as "on A", because Judge counts its copies by origin as well.
    ++m_hand_prints[Key(entry->order_id, entry->moved_from.empty() ? entry->target : entry->moved_from)];
    m_printers.ForgetPause(entry->target);
    Post(ev::Retry{id});
}

void Day::Apply(const Event& event) {
    SyncTime();
    switch (event.kind) {
        case Kind::kPush:
            Push(event);
            break;
        case Kind::kHandPrint: {
            const sim::Vendor::Order& order = m_vendor.Orders()[event.order_id];
            if (!Up() || !m_signed_in || m_account != order.account) break;
            if (Chance(70)) {
                if (Trace()) *m_trace << "cashier prints #" << order.order_no << "\n";
                // This event names no printers, so one more copy is allowed on each printer in
                // Routes.
                for (const std::string& target : m_printers.Routes()) ++m_hand_prints[Key(order.id, target)];
                Post(ev::PrintedByHand{m_account, NamedOrder{order.id, order.order_no}});
                break;
            }
            // From the order's page, which holds its details: on the printers the cashier picks.
            ev::PrintedFilled filled;
            filled.account = m_account;
            filled.order.id = order.id;
            filled.order.order_no = order.order_no;
            filled.order.order_status = order.status;
            for (const std::string& target : m_printers.Routes()) {
                if (Chance(60)) filled.targets.push_back(target);
            }
            // The draws may leave out every printer; the receipt printer then stands in, so the
            // list posted is not empty.
            if (filled.targets.empty()) filled.targets.push_back(kShouyinTarget);
            if (Trace()) *m_trace << "cashier prints #" << order.order_no << " from its page\n";
            for (const std::string& target : filled.targets) ++m_hand_prints[Key(order.id, target)];
            Post(std::move(filled));
            break;
        }
        case Kind::kCancel: {
            sim::Vendor::Order& order = m_vendor.Orders()[event.order_id];
            // The vendor's status changes whether or not the client hears of it. The message below
            // goes out only over a working link to the right account, and not even then on each
            // occasion.
            order.status = "已取消";
            if (Trace()) *m_trace << "the customer cancels #" << order.order_no << "\n";
            if (Up() && m_signed_in && m_link_up && m_account == order.account && Chance(60)) {
                Post(ev::Cancelled{m_account, NamedOrder{order.id, order.order_no}, Chance(50)});
            }
            break;
        }
        case Kind::kConfirmByHand: {
            sim::Vendor::Order& order = m_vendor.Orders()[event.order_id];
            // From the order's pop-up or its row in the list.
            if (!Up() || !m_signed_in || m_account != order.account || order.status != "未处理" ||
                !m_announced.count(order.id)) {
                break;
            }
            // Either the engine is asked to send the confirmation, or the window has sent it
            // already and the engine is only told.
            if (Chance(50)) {
                if (Trace()) *m_trace << "cashier asks for #" << order.order_no << " to be confirmed\n";
                Post(ev::ConfirmQueued{m_account, NamedOrder{order.id, order.order_no}});
                break;
            }
            // The window's own request confirmed it.
            order.status = "已确认";
            ++order.confirmations;
            m_confirmed_by_hand.insert(order.id);
            // Kept only until a batch has run. A crash before that moves the id to
            // m_hand_confirms_lost, while m_confirmed_by_hand holds it for the rest of the day.
            m_hand_confirms_posted.insert(order.id);
            if (Trace()) *m_trace << "cashier confirms #" << order.order_no << " by hand\n";
            Post(ev::ConfirmedByHand{m_account, NamedOrder{order.id, order.order_no}});
            break;
        }
        case Kind::kLinkDown:
            m_link_up = false;
            break;
        case Kind::kLinkUp:
            m_link_up = true;
            Recover();
            break;
        case Kind::kCrash:
        case Kind::kPowerCut:
            if (m_engine) Died(SimCrash{event.kind == Kind::kPowerCut});
            break;
        case Kind::kRestart:
            BeginQuit(true);
            break;
        case Kind::kQuit:
            // Set even when no client is running: a boot still in the queue after a crash is then
            // ignored, and Died schedules no further one.
            m_closed = true;
            BeginQuit(false);
            break;
        case Kind::kBoot:
            // As whoever the cashier last chose, also while the client was down.
            if (!m_engine && !m_closed) Boot(m_account);
            break;
        case Kind::kSignIn:
            // For this event order_id carries an account. If the client is not up, or is already
            // signed in to that account, the choice is only remembered, and the next boot signs in
            // with it.
            if (!Up() || (m_signed_in && m_account == event.order_id)) {
                m_account = event.order_id;
                break;
            }
            SignOut();
            SignIn(event.order_id);
            break;
        case Kind::kSignOut:
            if (Up()) SignOut();
            break;
        case Kind::kAbandon:
        case Kind::kRetry:
            CashierPick(event.kind);
            break;
        case Kind::kMood:
            m_printers.SetMood(event.target, static_cast<sim::PrinterMood>(event.arg));
            if (Trace()) *m_trace << event.target << " mood " << event.arg << "\n";
            break;
        case Kind::kDelete:
            m_printers.Delete(event.target);
            if (Trace()) *m_trace << event.target << " deleted\n";
            break;
        case Kind::kDiskFull:
        case Kind::kDiskFine:
            m_disk.full = event.kind == Kind::kDiskFull;
            // Stays true once the disk has been full, because Boot and the verdict ask about it
            // after room has returned.
            m_disk_was_full = m_disk_was_full || m_disk.full;
            if (Trace()) *m_trace << (m_disk.full ? "disk full" : "disk has room again") << "\n";
            break;
        case Kind::kWallJump:
            m_clock.ShiftWall(event.arg);
            // Only backward jumps add up, and they lengthen the time Judge allows before a print
            // counts as late. Jumps of -2, +4 and -3 minutes allow 5 minutes more.
            if (event.arg < 0) m_wall_set_back -= event.arg;
            if (Trace()) *m_trace << "wall clock moved by " << event.arg / kMinute << " min\n";
            break;
        case Kind::kForgedId:
            if (Trace()) *m_trace << "forged push of unknown id " << event.order_id << "\n";
            if (Up() && m_signed_in && m_link_up) {
                Post(ev::TakenIn{m_account, NamedOrder{event.order_id, event.order_id}, JournalSource::kPush, true, true});
            }
            break;
        case Kind::kHeal:
            // With this off, MaybeCrash and BeforeStep do nothing, so the rest of the day is free
            // of random crashes and the engine can finish what is left.
            m_faults = false;
            m_disk.full = false;
            m_vendor.fetch_failure_percent = 0;
            m_vendor.confirm_failure_percent = 0;
            for (const std::string& target : sim::Printers::All()) m_printers.SetMood(target, sim::PrinterMood::kHealthy);
            if (Trace()) *m_trace << "the shop's troubles end\n";
            if (!m_link_up) {
                m_link_up = true;
                Recover();
            }
            break;
    }
}

}  // namespace shopday
