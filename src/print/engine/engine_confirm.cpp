#include "print/engine/engine_state.h"

#include "base/loginit.h"

void EngineState::WriteConfirmation(const PendingConfirmation& row, ConfirmationStage stage) {
    auto known = m_confirm_stage.find(row.order_id);
    // Accepted stays accepted: a confirmation sent again later does not undo it.
    if (known != m_confirm_stage.end() && known->second == ConfirmationStage::kAccepted &&
        stage != ConfirmationStage::kDone) {
        stage = ConfirmationStage::kAccepted;
    }
    m_confirm_stage[row.order_id] = stage;
    m_dirty_confirmations[row.order_id] = ConfirmationRow{row, stage};
    // An accepted one lost to a power cut is found sent at the next start,
    // and taken for this client's without being sent again.
    m_urgent = m_urgent || stage != ConfirmationStage::kAccepted;
}

void EngineState::Decide(Confirmation& confirmation, const Verdict& verdict) {
    const std::string id = confirmation.row.order_id;
    if (verdict.waits_for_shop) {
        confirmation.state = Confirmation::State::kQueued;
        confirmation.first = confirmation.next_try = m_clock->Now();
        confirmation.pause = Milliseconds(0);
        confirmation.seq = m_next_seq++;
        return;
    }
    if (verdict.confirmed_here) {
        // Sent before a crash, its answer unknown: not sent again, and kept
        // as this client's, so that its jobs still print. Only a taken order
        // shows that it went through.
        WriteConfirmation(confirmation.row, ConfirmationStage::kAccepted);
        EndConfirmation(id, verdict.status == "已确认");
        return;
    }
    LOG_INFO("auto confirm not sent, order status: " << (verdict.fetched ? verdict.status : "details not fetched")
                                                     << ", order no:" << confirmation.row.order_no);
    if (confirmation.journaled) WriteConfirmation(confirmation.row, ConfirmationStage::kDone);
    EndConfirmation(id, false);
}

void EngineState::EndConfirmation(const std::string& order_id, bool accepted) {
    auto it = m_confirmations.find(order_id);
    if (it == m_confirmations.end()) return;
    Note(it->second.row.account, [order_id, accepted](EngineListener& l) { l.ConfirmationEnded(order_id, accepted); });
    m_confirmations.erase(it);
    m_changed = true;
}

void EngineState::DecideConfirmation(TimePoint now, Decided& decided) {
    Confirmation* next = nullptr;
    for (auto& entry : m_confirmations) {
        Confirmation& confirmation = entry.second;
        // One at a time, never held up behind a failing one for longer than its pause.
        if (confirmation.state == Confirmation::State::kSending) return;
        if (confirmation.state != Confirmation::State::kQueued || Parked(confirmation.row.account)) continue;
        if (confirmation.next_try > now) {
            Due(confirmation.next_try);
        } else if (!next || confirmation.seq < next->seq) {
            next = &confirmation;
        }
    }
    if (!next) return;
    // Noted first, and sent only once the note is durable: once the vendor
    // has it, the order reads as taken, and a start after a crash must know
    // that this client took it. The order's rows go in the same write.
    if (next->journaled) WriteConfirmation(next->row, ConfirmationStage::kSent);
    next->state = Confirmation::State::kSending;
    next->op = NewOp(OpKind::kConfirm, next->row.order_id);
    const Session* session = SessionOf(next->row.account);
    ConfirmOp op;
    op.op = next->op;
    op.account = next->row.account.empty() ? m_sessions.begin()->first : next->row.account;
    op.order = NamedOrder{next->row.order_id, next->row.order_no};
    op.sender = session->sender;
    decided.confirms.push_back(std::move(op));
}

void EngineState::Held(const ConfirmOp& op) {
    m_ops.erase(op.op);
    auto it = m_confirmations.find(op.order.order_id);
    if (it == m_confirmations.end()) return;
    LOG_INFO("auto confirm held until the print journal can be written, order no:" << op.order.order_no);
    it->second.state = Confirmation::State::kQueued;
    it->second.op = 0;
    // Tried again with the next write of the rows the disk refused.
    it->second.next_try = m_retry_write;
    Due(m_retry_write);
}

void EngineState::On(ev::ConfirmDone& e) {
    auto op = m_ops.find(e.op);
    if (op == m_ops.end()) return;
    const std::string id = op->second.key;
    m_ops.erase(op);
    auto it = m_confirmations.find(id);
    if (it == m_confirmations.end()) return;
    Confirmation& confirmation = it->second;
    if (e.accepted) {
        WriteConfirmation(confirmation.row, ConfirmationStage::kAccepted);
        EndConfirmation(id, true);
        return;
    }
    const TimePoint now = m_clock->Now();
    if (now - confirmation.first >= m_options.give_up) {
        LOG_INFO("auto confirm given up, order no:" << confirmation.row.order_no << " id:" << id);
        WriteConfirmation(confirmation.row, ConfirmationStage::kDone);
        EndConfirmation(id, false);
        return;
    }
    confirmation.pause = NextPause(confirmation.pause);
    confirmation.next_try = now + confirmation.pause;
    confirmation.state = Confirmation::State::kQueued;
    confirmation.op = 0;
    LOG_INFO("auto confirm failed, retry in " << confirmation.pause.count() << " ms, order no:"
                                              << confirmation.row.order_no << " id:" << id);
}

void EngineState::On(ev::ConfirmQueued& e) {
    Confirmation& confirmation = m_confirmations[e.order.order_id];
    if (confirmation.state == Confirmation::State::kSending) return;
    if (confirmation.row.order_id.empty()) {
        confirmation.row = PendingConfirmation{e.order.order_id, e.order.order_no, e.account, m_clock->WallMs()};
    }
    const TimePoint now = m_clock->Now();
    confirmation.state = Confirmation::State::kQueued;
    confirmation.first = confirmation.next_try = now;
    confirmation.pause = Milliseconds(0);
    confirmation.seq = m_next_seq++;
}

void EngineState::On(ev::ConfirmedByHand& e) {
    auto it = m_confirmations.find(e.order.order_id);
    PendingConfirmation row = it != m_confirmations.end()
                                  ? it->second.row
                                  : PendingConfirmation{e.order.order_id, e.order.order_no, e.account,
                                                        m_clock->WallMs()};
    WriteConfirmation(row, ConfirmationStage::kAccepted);
    // The window sent it: no "sent" row tells a start after a power cut that
    // this client took the order, so this one is synced.
    m_urgent = true;
}
