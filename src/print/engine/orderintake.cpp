/*
 * Takes orders into the print spool and sends their automatic confirmations. An order to confirm
 * waits in m_awaiting until both its registration (Await) and the spool's verdict (TakeVerdict)
 * are there, in either order; Decide then queues it or ends it. A worker is expected to alternate
 * ConfirmStep, which sends one that is due, with WaitForConfirmations. The mutex guards both
 * containers, the sending count and the stop flag, and is released before the spool, the sender or
 * a callback is called.
 */
#include "print/engine/orderintake.h"

#include <algorithm>

#include "base/loginit.h"

OrderIntake::OrderIntake(CPrintSpool& spool, OrderIntakeOptions options)
    : m_spool(spool), m_options(std::move(options)) {
    // The handler holds a bare `this`, so the spool must not call it once this object is gone.
    m_spool.SetVerdictTaker([this](const CPrintSpool::Verdict& verdict) { TakeVerdict(verdict); });
}

void OrderIntake::Await(const NamedOrder& order, bool journaled) {
    Awaiting awaiting;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Creates the entry unless the verdict came first, in which case its `decided` is already
        // set and this call finishes the pair.
        Awaiting& entry = m_awaiting[order.order_id];
        entry.order = order;
        entry.journaled = journaled;
        entry.registered = true;
        if (!entry.decided) return;
        // Copied out and erased under the lock, so only one of Await and TakeVerdict decides it.
        // Decide must run unlocked, since QueueConfirmation takes the same mutex.
        awaiting = entry;
        m_awaiting.erase(order.order_id);
    }
    Decide(awaiting);
}

void OrderIntake::TakeVerdict(const CPrintSpool::Verdict& verdict) {
    Awaiting awaiting;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Awaiting& entry = m_awaiting[verdict.order_id];
        entry.decided = true;
        entry.verdict = verdict;
        // Fetched before the intake had asked: Await decides.
        if (!entry.registered) return;
        awaiting = entry;
        m_awaiting.erase(verdict.order_id);
    }
    Decide(awaiting);
}

void OrderIntake::Decide(const Awaiting& awaiting) {
    const CPrintSpool::Verdict& verdict = awaiting.verdict;
    // Tested first: an order still waiting for the shop is sent even if the verdict also says it
    // was confirmed here.
    if (verdict.waits_for_shop) {
        QueueConfirmation(awaiting.order, awaiting.journaled);
        return;
    }
    if (verdict.confirmed_here) {
        // Sent before a crash, its answer unknown: not sent again, and kept
        // as this client's, so that its jobs still print. Only a taken order
        // shows that it went through.
        m_spool.ConfirmationAccepted(awaiting.order.order_id, awaiting.order.order_no);
        if (m_options.on_confirmation_ended) {
            m_options.on_confirmation_ended(awaiting.order.order_id, verdict.status == "已确认");
        }
        return;
    }
    LOG_INFO("auto confirm not sent, order status: " << (verdict.fetched ? verdict.status : "details not fetched")
                                                     << ", order no:" << awaiting.order.order_no);
    if (awaiting.journaled) m_spool.ConfirmationDone(awaiting.order.order_id);
    if (m_options.on_confirmation_ended) m_options.on_confirmation_ended(awaiting.order.order_id, false);
}

void OrderIntake::QueueConfirmation(const NamedOrder& order, bool journaled) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const TimePoint now = m_options.clock->Now();
        // Both times are now, so the first attempt is due at once and the give-up time counts from
        // here, not from when the order was taken in.
        m_pending.push_back(Pending{order, now, now, std::chrono::milliseconds(0), journaled});
    }
    m_cv.notify_all();
}

// Journaled confirmations are registered as such; adopted ones are not, so Send journals them
// before their first attempt. Each is registered before its verdict is asked for, though a verdict
// that came first would be kept too.
void OrderIntake::ResumeConfirmations() {
    for (const PendingConfirmation& pending : m_spool.PendingConfirmations()) {
        LOG_INFO("auto confirm resumed, order no:" << pending.order_no << " id:" << pending.order_id);
        Await(NamedOrder{pending.order_id, pending.order_no}, true);
        m_spool.AwaitVerdict(pending.order_id, pending.order_no);
    }
    for (const PendingConfirmation& pending : m_spool.AdoptConfirmations()) {
        Await(NamedOrder{pending.order_id, pending.order_no}, false);
        m_spool.AwaitVerdict(pending.order_id, pending.order_no);
    }
}

bool OrderIntake::TakeIn(const NamedOrder& order, JournalSource source, bool ring, bool autoconfirm) {
    bool confirm = false;
    const bool follow = static_cast<bool>(m_options.on_new_order_details);
    // A refused order stops here, before any callback, ring or confirmation, so a duplicate the
    // spool turns down is not announced again.
    if (!m_spool.Submit(order.order_id, order.order_no, source, autoconfirm, &confirm, follow)) return false;
    if (m_options.on_new_order) m_options.on_new_order(order.order_id, order.order_no);
    if (m_options.on_new_order_details) {
        // The window's card is drawn from the fetch made for printing: one fetch per order.
        m_spool.FollowDetails(order.order_id, [hand = m_options.on_new_order_details, order](const CWaimaiOrder* details) {
            hand(order.order_id, order.order_no, details);
        });
    }
    if (ring && m_options.on_ring) m_options.on_ring(order.order_id);
    if (autoconfirm) {
        // Sent once the journal holds it: a crash meanwhile leaves the order in
        // the vendor's new-order list, where the next start finds it again.
        if (!confirm) LOG_INFO("auto confirm held until the print journal can be written, order no:" << order.order_no);
        Await(order, confirm);
    }
    return true;
}

int OrderIntake::TakeInListed(const std::vector<NamedOrder>& listed, bool ring, bool autoconfirm,
                              const std::function<bool()>& running) {
    int taken = 0;
    for (const NamedOrder& order : listed) {
        // Asked before each order. Stopping midway also skips ListedOnce, so a list handled only
        // in part is not reported as read.
        if (!running()) return taken;
        if (m_spool.Knows(order.order_id)) continue;
        LOG_INFO("missed order recovered, order no:" << order.order_no << " id:" << order.order_id);
        if (TakeIn(order, JournalSource::kRecovered, ring, autoconfirm)) ++taken;
    }
    m_spool.ListedOnce();
    return taken;
}

// A confirmation being sent is in no queue, so m_sending stands for it. Orders still awaiting a
// verdict do not count.
bool OrderIntake::Idle() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pending.empty() && m_sending == 0;
}

// Sends at most one confirmation. On false, `wake` is the earliest next try: with two due in 400
// and 900 ms it is 400 ms from now, and max() when none is queued. On true the scan stopped early,
// so call again before relying on `wake`.
bool OrderIntake::ConfirmStep(TimePoint& wake) {
    Pending job;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const TimePoint now = m_options.clock->Now();
        wake = TimePoint::max();
        auto due = m_pending.end();
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            if (it->next_try <= now) {
                due = it;
                break;
            }
            wake = std::min(wake, it->next_try);
        }
        if (due == m_pending.end()) return false;
        job = *due;
        m_pending.erase(due);
        // Counted under the same lock that took it off the queue, so Idle can't see a gap between
        // the two.
        ++m_sending;
    }
    Send(job);
    return true;
}

// Every way out calls Sent once, which balances the count ConfirmStep raised; a new return must do
// the same or Idle stays false.
void OrderIntake::Send(Pending job) {
    // The result stays in the job, so a retry journals again only if the earlier write failed.
    job.journaled = job.journaled || m_spool.JournalConfirmation(job.order.order_id, job.order.order_no);
    // Noted first: once the vendor has it, the order reads as taken, and a
    // start after a crash must know that this client took it. A note the
    // disk refused holds the confirmation back.
    const bool noted = job.journaled && m_spool.ConfirmationSent(job.order.order_id);
    if (job.journaled && !noted) {
        LOG_INFO("auto confirm held until the print journal can be written, order no:" << job.order.order_no);
    }
    if (noted && m_options.sender->Confirm(job.order.order_id, job.order.order_no)) {
        m_spool.ConfirmationAccepted(job.order.order_id, job.order.order_no);
        if (m_options.on_confirmation_ended) m_options.on_confirmation_ended(job.order.order_id, true);
        Sent(nullptr);
        return;
    }
    const TimePoint now = m_options.clock->Now();
    // Checked only after a failed attempt, and one held back by the journal counts like one the
    // vendor did not accept. With a limit of 60 s, a failure at 59 s is tried again and one at 60
    // s ends it.
    if (now - job.first >= m_options.give_up) {
        LOG_INFO("auto confirm given up, order no:" << job.order.order_no << " id:" << job.order.order_id);
        m_spool.ConfirmationDone(job.order.order_id);
        if (m_options.on_confirmation_ended) m_options.on_confirmation_ended(job.order.order_id, false);
        Sent(nullptr);
        return;
    }
    job.pause = NextBackOff(job.pause, m_options.retry_first, m_options.retry_max);
    job.next_try = now + job.pause;
    LOG_INFO("auto confirm failed, retry in " << job.pause.count() << " ms, order no:" << job.order.order_no
                                              << " id:" << job.order.order_id);
    Sent(&job);
}

void OrderIntake::Sent(const Pending* again) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Queued again before the count drops, under one lock, so a confirmation due for a retry never
    // makes Idle true.
    if (again && !m_stopping) m_pending.push_back(*again);
    --m_sending;
}

void OrderIntake::WaitForConfirmations(TimePoint wake, std::chrono::milliseconds longest) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // None was queued when the worker looked: one queued since (even before
    // this wait began) or a stop has work for it; nothing else does.
    if (wake == TimePoint::max()) {
        m_cv.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
        return;
    }
    // A `wake` already past gives a negative time, which the clamp turns into no wait; 5000 ms
    // left with `longest` 1000 waits 1000 ms. `longest` must not be negative, as std::clamp needs
    // ordered bounds.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(wake - m_options.clock->Now());
    // Those already queued are waiting for their time, so only growth beyond this number ends the
    // wait early.
    const std::size_t queued = m_pending.size();
    m_cv.wait_for(lock, std::clamp(left, std::chrono::milliseconds(0), longest),
                  [&] { return m_stopping || m_pending.size() > queued; });
}

void OrderIntake::Stop(bool drop) {
    std::vector<PendingConfirmation> unsent[2];  // not journaled, journaled
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        for (const Pending& pending : m_pending) {
            unsent[pending.journaled].push_back(PendingConfirmation{pending.order.order_id, pending.order.order_no, "", 0});
        }
        for (const auto& awaiting : m_awaiting) {
            // Only a verdict has come for this one, so there is no order from Await to hand back.
            if (!awaiting.second.registered) continue;
            const NamedOrder& order = awaiting.second.order;
            unsent[awaiting.second.journaled].push_back(PendingConfirmation{order.order_id, order.order_no, "", 0});
        }
        // Cleared under the lock that copied them, so the worker can't take and send one that is
        // also handed to the spool. Without `drop` the queue stays, and ConfirmStep can still send
        // from it.
        if (drop) {
            m_pending.clear();
            m_awaiting.clear();
        }
    }
    // Before anything else: the confirm worker may be asleep with none queued.
    m_cv.notify_all();
    if (!drop) return;
    m_spool.LeaveConfirmations(unsent[0], false);
    m_spool.LeaveConfirmations(unsent[1], true);
}
