#include "print/engine/engine_state.h"

#include "base/loginit.h"
#include "print/engine/engine_cancellation.h"

namespace {

// The slot key of an order's cancellation tickets, and the mark that a kitchen was given one.
constexpr char kCancellationSlot[] = "cancel:";

std::string TakenKey(const std::string& order_id, const std::string& target) { return order_id + "\n" + target; }

}  // namespace

JournalEntry EngineState::NewRow(const std::string& account, const std::string& order_id,
                                 const std::string& order_no, const std::string& target, JournalSource source,
                                 bool reprint) {
    JournalEntry row;
    row.id = m_next_id++;
    row.order_id = order_id;
    row.order_no = order_no;
    row.target = target;
    row.source = source;
    row.account = account;
    row.reprint = reprint;
    row.created_ms = row.updated_ms = m_clock->WallMs();
    return row;
}

bool EngineState::Knows(const std::string& order_id) {
    return m_seen.Has(order_id) || m_store->HoldsOrder(order_id);
}

bool EngineState::Holds(const std::string& order_id, const std::string& target) {
    return m_store->Holds(order_id, target);
}

bool EngineState::TakeIn(const std::string& account, const NamedOrder& order, JournalSource source, bool ring,
                         bool autoconfirm) {
    const std::string& id = order.order_id;
    const TimePoint now = m_clock->Now();
    // The vendor said it has no such order: named again, it costs nothing.
    if (m_refused.Has(id, m_clock->WallMs())) return false;
    const bool fresh = !Knows(id);
    m_seen.Add(id, now, m_options.keep);
    // An order an earlier run may have printed off the journal comes again
    // from the new-order list: its copy says it may be a second one.
    const bool gap_mark =
        fresh && m_started_in_gap && !m_listed_since_start.count(account) && source == JournalSource::kRecovered;
    std::vector<JournalEntry> rows;
    for (const std::string& target : m_ports->Routes()) {
        if (!m_taken.Add(TakenKey(id, target), now, m_options.keep) || Holds(id, target)) {
            LOG_INFO("order already printed or queued, not printed again, order no:" << order.order_no
                                                                                    << " printer:" << target);
            continue;
        }
        rows.push_back(NewRow(account, id, order.order_no, target, source, gap_mark));
    }
    if (gap_mark && !rows.empty()) {
        LOG_INFO("order recovered after a full disk may have printed before, printed marked, order no:"
                 << order.order_no);
    }
    const bool confirm = autoconfirm && fresh;
    bool verdict_now = false;
    if (!rows.empty() || confirm) {
        for (JournalEntry& row : rows) QueueJob(std::move(row), id, now, nullptr);
        if (confirm) {
            // In the batch of its order's jobs: sent only once durable, since a
            // confirmed order leaves the vendor's new-order list for good.
            Confirmation& confirmation = m_confirmations[id];
            confirmation.row = PendingConfirmation{id, order.order_no, account, m_clock->WallMs()};
            confirmation.state = Confirmation::State::kAwaiting;
            confirmation.journaled = true;
            WriteConfirmation(confirmation.row, ConfirmationStage::kPending);
        }
        // The confirmation waits for the details, fetched for it even when nothing prints.
        Slot& slot = SlotFor(id, account, id, order.order_no);
        slot.hint = true;
        const bool fetching = slot.state == Slot::State::kNeedsFetch || slot.state == Slot::State::kFetching;
        slot.verdict = slot.verdict || (confirm && fetching);
        verdict_now = confirm && !fetching;
    }
    if (!fresh) return false;
    Note(account, [order](EngineListener& l) { l.NewOrder(order.order_id, order.order_no); });
    // The window's card is drawn from the fetch made for printing: one fetch per order.
    auto slot = m_slots.find(id);
    if (slot != m_slots.end() && slot->second.pause.count() == 0 &&
        (slot->second.state == Slot::State::kNeedsFetch || slot->second.state == Slot::State::kFetching)) {
        slot->second.details_owed = true;
    } else {
        const bool fetched = slot != m_slots.end() &&
                             (slot->second.state == Slot::State::kReady || slot->second.state == Slot::State::kClosed);
        std::shared_ptr<CWaimaiOrder> details;
        if (fetched) details = std::make_shared<CWaimaiOrder>(slot->second.order);
        Note(account, [order, details](EngineListener& l) {
            l.OrderDetails(order.order_id, order.order_no, details.get());
        });
    }
    if (ring) Note(account, [id](EngineListener& l) { l.Ring(id); });
    if (verdict_now) AwaitVerdict(id, order.order_no, account);
    return true;
}

void EngineState::On(ev::TakenIn& e) { TakeIn(e.account, e.order, e.source, e.ring, e.autoconfirm); }

void EngineState::On(ev::Listed& e) {
    int recovered = 0;
    for (const NamedOrder& order : e.orders) {
        if (Knows(order.order_id)) continue;
        LOG_INFO("missed order recovered, order no:" << order.order_no << " id:" << order.order_id);
        recovered += TakeIn(e.account, order, JournalSource::kRecovered, e.ring, e.autoconfirm);
    }
    // Said once the sign-in has been told of the orders it brought in: a
    // reader of the log then finds their news handed over.
    const std::size_t listed = e.orders.size();
    m_notes.push_back([recovered, listed] {
        LOG_INFO("missed order recovery done: " << recovered << " of " << listed << " recent orders were new");
    });
    // What an earlier run may have printed off the journal is behind now,
    // for this account; another's list still brings its orders marked.
    m_listed_since_start.insert(e.account);
    m_reserve_due = true;
}

void EngineState::On(ev::PrintedByHand& e) {
    const TimePoint now = m_clock->Now();
    bool queued = false;
    for (const std::string& target : m_ports->Routes()) {
        QueueJob(NewRow(e.account, e.order.order_id, e.order.order_no, target, JournalSource::kReprint, false),
                 e.order.order_id, now, nullptr);
        queued = true;
    }
    if (!queued) return;
    // The cashier asked: printed whatever state the order is in.
    Slot& slot = m_slots[e.order.order_id];
    slot.hint = false;
    if (slot.state != Slot::State::kClosed) return;
    slot.cancelled = false;
    if (!slot.order.id.empty()) {
        slot.state = Slot::State::kReady;
        return;
    }
    // Closed by a cancellation before its details came: fetched first, not printed blank.
    slot.state = Slot::State::kNeedsFetch;
    slot.first = slot.next_try = now;
    slot.pause = Milliseconds(0);
}

void EngineState::On(ev::PrintedFilled& e) {
    // A filled order is its own slot: it never waits for a fetch.
    const std::string key = "#" + std::to_string(m_next_seq);
    for (const std::string& target : e.targets) {
        QueueJob(NewRow(e.account, e.order.id, e.order.order_no, target, JournalSource::kReprint, false), key,
                 m_clock->Now(), &e.order);
    }
}

void EngineState::On(ev::Cancelled& e) {
    const std::string& id = e.order.order_id;
    const std::vector<JournalEntry> rows = RowsOf(id);
    const std::vector<std::string> targets = CancellationTargets(rows);
    const std::vector<std::pair<std::string, std::string>> moved = MovedCancellations(rows);
    // Whatever of it still waits ends; a write already under way finishes.
    m_recheck_jobs = true;
    auto slot = m_slots.find(id);
    if (slot != m_slots.end()) {
        slot->second.cancelled = true;
        if (slot->second.state != Slot::State::kFetching) slot->second.state = Slot::State::kClosed;
    }
    if (slot != m_slots.end() && slot->second.state == Slot::State::kClosed) {
        // Closed before its first fetch ended: what waited for the details hears now that none come.
        if (slot->second.details_owed) OweDetails(slot->second, false);
        if (slot->second.verdict) DueVerdict(slot->second, false, false, "");
        slot = m_slots.find(id);
        if (slot != m_slots.end() && slot->second.jobs <= 0) EraseSlot(slot);
    }
    if (!e.tickets) return;
    int tickets = 0;
    for (const std::string& target : targets) {
        // Once per kitchen, also where the journal could not hold the first.
        if (!m_taken.Add(TakenKey(id, kCancellationSlot + target), m_clock->Now(), m_options.keep)) continue;
        if (!m_ports->Exists(target)) continue;
        QueueJob(NewRow(e.account, id, e.order.order_no, target, JournalSource::kCancellation, false),
                 kCancellationSlot + id, m_clock->Now(), nullptr);
        ++tickets;
    }
    for (const auto& [target, origin] : moved) {
        if (!m_taken.Add(TakenKey(id, kCancellationSlot + target + "<" + origin), m_clock->Now(), m_options.keep)) {
            continue;
        }
        if (!m_ports->Exists(target) || !m_ports->Exists(origin)) continue;
        JournalEntry row = NewRow(e.account, id, e.order.order_no, target, JournalSource::kCancellation, false);
        row.moved_from = origin;
        QueueJob(std::move(row), kCancellationSlot + id, m_clock->Now(), nullptr);
        ++tickets;
    }
    if (tickets > 0) {
        LOG_INFO("order cancelled, cancellation ticket for " << tickets << " kitchen(s), order no:"
                                                             << e.order.order_no);
    }
}

std::string EngineState::SlotKey(const JournalEntry& row) const {
    // A cancellation ticket has a slot of its own: the order's jobs end when
    // it is cancelled, its cancellation ticket prints because it is.
    return row.source == JournalSource::kCancellation ? kCancellationSlot + row.order_id : row.order_id;
}

std::vector<JournalEntry> EngineState::RowsOf(const std::string& order_id) {
    std::map<std::int64_t, JournalEntry> rows;
    for (JournalEntry& row : m_store->OfOrder(order_id)) rows[row.id] = std::move(row);
    auto known = m_rows.find(order_id);
    if (known != m_rows.end()) {
        for (const auto& row : known->second) rows[row.first] = row.second;
    }
    std::vector<JournalEntry> result;
    for (auto& row : rows) result.push_back(std::move(row.second));
    return result;
}

bool EngineState::FindRow(std::int64_t id, JournalEntry& row) {
    auto order = m_row_order.find(id);
    if (order != m_row_order.end()) {
        row = m_rows[order->second][id];
        return true;
    }
    return m_store->Get(id, row);
}
