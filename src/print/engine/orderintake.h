#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "print/engine/cprintspool.h"
#include "print/engine/printengine_ports.h"

struct OrderIntakeOptions {
    // Failed confirmations: first pause, doubling up to the longest, given up after give_up.
    std::chrono::milliseconds retry_first{5000};
    std::chrono::milliseconds retry_max{60000};
    std::chrono::milliseconds give_up{30 * 60 * 1000};
    std::shared_ptr<EngineClock> clock;
    std::shared_ptr<ConfirmationSender> sender;
    // Called for each order taken in as new; it must only hand the order over.
    std::function<void(const std::string& order_id, const std::string& order_no)> on_new_order;
    // Called once after on_new_order, when the print path's first fetch of
    // the order has ended: with the details it fetched, or with none (the
    // fetch failed, or nothing is to be printed). It must only hand them
    // over; `details` lives for the call.
    std::function<void(const std::string& order_id, const std::string& order_no, const CWaimaiOrder* details)>
        on_new_order_details;
    std::function<void(const std::string& order_id)> on_ring;
    // Called on the confirm worker when an automatic confirmation ended:
    // `accepted` by the vendor, or else given up. It must only hand it over.
    std::function<void(const std::string& order_id, bool accepted)> on_confirmation_ended;
};

// What the dispatcher does with an order named to it: the print jobs and the
// confirmation are journaled together, then the order rings, pops up and,
// once its details say it waits for the shop, is confirmed; once per order
// whatever names it how often. Confirmations are sent by ConfirmStep, retried
// with a growing pause, never held up behind a failing one. Thread-safe.
class OrderIntake {
public:
    using TimePoint = EngineClock::TimePoint;

    OrderIntake(CPrintSpool& spool, OrderIntakeOptions options);

    // The confirmations a crash left unsent, queued before any new one.
    void ResumeConfirmations();
    // True when the order was new to this client.
    bool TakeIn(const NamedOrder& order, JournalSource source, bool ring, bool autoconfirm);
    // Orders the new-order list holds, oldest first: the unknown ones are
    // taken in as recovered, until `running` turns false. Returns how many.
    int TakeInListed(const std::vector<NamedOrder>& listed, bool ring, bool autoconfirm,
                     const std::function<bool()>& running);

    // Confirms the order with the next ConfirmStep; one not yet `journaled`
    // is journaled first.
    void QueueConfirmation(const NamedOrder& order, bool journaled = true);
    // Sends one confirmation that is due now; false when none is, and
    // `wake` gets when the next one falls due (max: none queued).
    bool ConfirmStep(TimePoint& wake);
    // Waits until a confirmation is queued, `wake` passes (at most `longest`:
    // the clock may be a fake one) or Stop. `wake` max, as ConfirmStep gives
    // it with none queued: until one is queued or Stop.
    void WaitForConfirmations(TimePoint wake, std::chrono::milliseconds longest);
    // Ends the waits; `drop` forgets the queued confirmations (the journal keeps them).
    void Stop(bool drop);
    // No confirmation queued or being sent.
    bool Idle();

private:
    struct Pending {
        NamedOrder order;
        TimePoint first;
        TimePoint next_try;
        std::chrono::milliseconds pause{0};
        bool journaled = true;
    };
    // A confirmation waiting for its order's verdict, which may come first.
    struct Awaiting {
        NamedOrder order;
        bool journaled = true;
        bool registered = false;
        bool decided = false;
        CPrintSpool::Verdict verdict;
    };

    // The confirmation waits for the verdict on its order.
    void Await(const NamedOrder& order, bool journaled);
    void TakeVerdict(const CPrintSpool::Verdict& verdict);
    void Decide(const Awaiting& awaiting);

    // ConfirmStep's sending of the job it took out of the queue.
    void Send(Pending job);
    // The send is over; `again`: queued to be tried again.
    void Sent(const Pending* again);

    CPrintSpool& m_spool;
    const OrderIntakeOptions m_options;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Pending> m_pending;  // oldest first
    int m_sending = 0;               // taken out of m_pending by a ConfirmStep not yet done
    std::map<std::string, Awaiting> m_awaiting;  // by order id
    bool m_stopping = false;
};
