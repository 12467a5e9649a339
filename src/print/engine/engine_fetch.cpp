/*
 * Turns order slots that lack details into fetch ops, then shares the answer out among the
 * window's card, the waiting print jobs and the order's automatic confirmation. A slot goes from
 * kNeedsFetch to kFetching when its op is handed out, then to kReady, kClosed or kGaveUp, or back
 * to kNeedsFetch after a failure worth repeating. The op in m_ops keeps the slot's key and seq,
 * which tie the answer back to it.
 */
#include "print/engine/engine_state.h"

#include "base/loginit.h"
#include "print/engine/orderstatusgate.h"

// Fills the free fetch places, lowest seq first among the slots already due. With fetchers at 2,
// one fetch running and seqs 3 and 5 due, 3 starts and 5 waits for a later call.
void EngineState::DecideFetches(TimePoint now, Decided& decided) {
    int in_flight = 0;
    for (const auto& op : m_ops) in_flight += op.second.kind == OpKind::kFetch;
    while (in_flight < m_options.fetchers) {
        Slot* next = nullptr;
        std::string key;
        for (auto& entry : m_slots) {
            Slot& slot = entry.second;
            if (slot.state != Slot::State::kNeedsFetch || Parked(slot.account)) continue;
            if (slot.next_try > now) {
                Due(slot.next_try);
            } else if (!next || slot.seq < next->seq) {
                next = &slot;
                key = entry.first;
            }
        }
        if (!next) return;
        const Session* session = SessionOf(next->account);
        // Must leave kNeedsFetch before the next round, which scans the slots again and would pick
        // this one twice.
        next->state = Slot::State::kFetching;
        FetchOp op;
        op.op = NewOp(OpKind::kFetch, key, next->seq);
        op.account = next->account.empty() ? m_sessions.begin()->first : next->account;
        op.order = NamedOrder{next->order_id, next->order_no};
        op.fetcher = session->fetcher;
        decided.fetches.push_back(std::move(op));
        ++in_flight;
    }
}

// Memory first, as a stage set in this run may not be in the store yet. A stage found there
// settles it: kPending and kDone answer no without asking the store.
bool EngineState::ConfirmedHere(const std::string& order_id) {
    auto stage = m_confirm_stage.find(order_id);
    if (stage != m_confirm_stage.end()) {
        return stage->second == ConfirmationStage::kSent || stage->second == ConfirmationStage::kAccepted;
    }
    return m_store->ConfirmedHere(order_id);
}

void EngineState::OweDetails(Slot& slot, bool fetched) {
    slot.details_owed = false;
    std::shared_ptr<CWaimaiOrder> details;
    // A copy of its own, since the slot may be erased before the listener hears; null tells it
    // that no details came.
    if (fetched) details = std::make_shared<CWaimaiOrder>(slot.order);
    const std::string id = slot.order_id;
    const std::string no = slot.order_no;
    Note(slot.account, [id, no, details](EngineListener& l) { l.OrderDetails(id, no, details.get()); });
}

void EngineState::On(ev::FetchDone& e) {
    auto op = m_ops.find(e.op);
    if (op == m_ops.end()) return;
    const std::string key = op->second.key;
    const std::uint64_t seq = op->second.seq;
    m_ops.erase(op);
    auto it = m_slots.find(key);
    // The key may by now belong to a newer slot for the same order; its seq differs, and this
    // answer is not for it.
    if (it == m_slots.end() || it->second.seq != seq) return;
    Slot& slot = it->second;
    const std::string id = slot.order_id;
    const std::string order_no = slot.order_no;
    bool ok = e.ok;
    if (ok && (e.order.id != id || (!order_no.empty() && e.order.order_no != order_no))) {
        // An empty or foreign "data" would print a blank or wrong receipt.
        LOG_INFO("order detail answer is not the order asked for, order id:" << id << " order no:" << order_no);
        ok = false;
    }
    // Only what is not waiting for the shop needs the journal's word.
    const bool confirmed_here = ok && !StatusWaitsForShop(e.order.order_status) && ConfirmedHere(id);
    // Told on the first answer, good or bad: after a failure the card gets null details, and a
    // later retry does not report again.
    if (slot.details_owed) {
        slot.order = ok ? e.order : CWaimaiOrder();
        OweDetails(slot, ok);
    }
    if (e.refused) {
        m_refused.Add(id, m_clock->WallMs());
        LOG_INFO("order detail refused by the vendor, not asked for again today, order no:" << order_no);
    }
    const TimePoint now = m_clock->Now();
    // A refusal ends it at once; other failures are retried until give_up has passed since
    // slot.first.
    const bool given_up = !ok && (e.refused || now - slot.first >= m_options.give_up);
    // The verdict goes to its confirmation, which may erase nothing here.
    if (slot.verdict && (ok || given_up)) DueVerdict(slot, ok, confirmed_here, e.order.order_status);
    it = m_slots.find(key);
    if (it == m_slots.end()) return;
    Slot& after = it->second;
    // A verdict still owed: the failed fetch is tried again below.
    if (after.jobs <= 0 && !after.verdict) {
        EraseSlot(it);
        return;
    }
    // Its jobs end with this fetch unless it brought their details.
    m_recheck_jobs = m_recheck_jobs || !ok || after.cancelled;
    // Cancelled while the fetch was running: On(ev::Cancelled) left the state at kFetching, so the
    // slot is closed here.
    if (ok && after.cancelled) {
        after.order = e.order;
        after.state = Slot::State::kClosed;
    } else if (ok && after.hint && !PushedOrderPrints(e.order.order_status, confirmed_here)) {
        // A push names an order, it does not vouch for it: one taken by
        // someone else or closed meanwhile (or a forged frame naming an old
        // order) is not printed.
        LOG_INFO("order status not for print (" << e.order.order_status << "), order no:" << order_no);
        after.order = e.order;
        after.state = Slot::State::kClosed;
        m_recheck_jobs = true;
    } else if (ok) {
        after.order = e.order;
        after.state = Slot::State::kReady;
    } else if (given_up) {
        after.state = Slot::State::kGaveUp;
        LOG_INFO("order detail fetch given up, not printed, order no:" << order_no << " order id:" << id);
        if (after.jobs <= 0) EraseSlot(it);
    } else {
        // The pause counts from this answer, not from when the fetch began.
        after.pause = NextPause(after.pause);
        after.next_try = now + after.pause;
        after.state = Slot::State::kNeedsFetch;
        LOG_INFO("order detail fetch failed, retry in " << after.pause.count() << " ms, order no:" << order_no);
    }
    m_changed = true;
}

// Answers a confirmation still in kAwaiting. One the cashier has queued meanwhile is past that
// state and goes its own way. Without details both flags stay false, and Decide ends it unsent.
void EngineState::DueVerdict(Slot& slot, bool fetched, bool confirmed_here, const std::string& status) {
    slot.verdict = false;
    auto confirmation = m_confirmations.find(slot.order_id);
    if (confirmation == m_confirmations.end() || confirmation->second.state != Confirmation::State::kAwaiting) return;
    Verdict verdict;
    verdict.fetched = fetched;
    verdict.waits_for_shop = fetched && StatusWaitsForShop(status);
    verdict.confirmed_here = fetched && confirmed_here;
    verdict.status = status;
    Decide(confirmation->second, verdict);
}

// Needs the confirmation in kAwaiting already. Answers at once from a settled slot, or else leaves
// the question on the slot for On(ev::FetchDone).
void EngineState::AwaitVerdict(const std::string& order_id, const std::string& order_no,
                               const std::string& account) {
    Slot& slot = SlotFor(order_id, account, order_id, order_no);
    if (slot.state == Slot::State::kReady || slot.state == Slot::State::kClosed) {
        // Fetched already: the journal says whose confirmation it is.
        const std::string status = slot.order.order_status;
        DueVerdict(slot, true, !StatusWaitsForShop(status) && ConfirmedHere(order_id), status);
    } else if (slot.state == Slot::State::kGaveUp) {
        DueVerdict(slot, false, false, "");
    } else {
        slot.verdict = true;
        // A slot with jobs keeps its hint, so a print by hand still skips the status check.
        slot.hint = slot.hint || slot.jobs == 0;
        return;
    }
    auto it = m_slots.find(order_id);
    // Without jobs or owed details, nothing needs the slot once the verdict is given.
    if (it != m_slots.end() && it->second.jobs <= 0 && !it->second.details_owed) EraseSlot(it);
}
