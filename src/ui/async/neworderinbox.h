#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "api/cwaimaiorder.h"

// New orders handed from the dispatcher's workers to the main window: the
// workers put them here and the inbox wakes the window through the post-back
// function; the window takes them all on its own thread. Nothing is lost when
// a wake-up finds the window gone.
//
// An order comes twice: first its arrival, then the details the print path
// fetched for it (or word that it has none, and the window fetches them
// itself). Each order keeps its place among arrivals, however late its
// details come. The end of its automatic confirmation may come at any time:
// one that ends before the details is applied to them.
class NewOrderInbox {
public:
    struct Order {
        std::string id;
        std::string order_no;
        // From 1, in the order the orders arrived.
        unsigned arrival = 0;
    };
    struct Detailed {
        Order order;
        CWaimaiOrder details;
        // Its automatic confirmation was given up before the details came.
        bool confirm_given_up = false;
    };
    struct ConfirmationEnded {
        std::string id;
        bool accepted = false;  // or given up
    };
    // Everything put since the last take.
    struct Taken {
        std::vector<Order> arrived;
        std::vector<Detailed> detailed;
        // The print path fetched nothing for these.
        std::vector<Order> undetailed;
        // Of orders whose details were taken before.
        std::vector<ConfirmationEnded> confirmations;
    };

    // `wake` asks the window's thread to call TakeAll; called on a worker.
    explicit NewOrderInbox(std::function<void()> wake) : m_wake(std::move(wake)) {}

    void Put(std::string id, std::string order_no) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const unsigned arrival = ++m_arrivals;
            m_awaiting[id] = Awaiting{arrival};
            m_taken.arrived.push_back(Order{std::move(id), std::move(order_no), arrival});
        }
        m_wake();
    }

    // `details` null: none were fetched.
    void PutDetails(const std::string& id, const std::string& order_no, const CWaimaiOrder* details) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto awaiting = m_awaiting.find(id);
            if (awaiting == m_awaiting.end()) return;
            const Order order{id, order_no, awaiting->second.arrival};
            const Confirmation confirmation = awaiting->second.confirmation;
            m_awaiting.erase(awaiting);
            if (details) {
                Detailed card{order, *details, confirmation == Confirmation::kGivenUp};
                // Fetched before the vendor took the confirmation.
                if (confirmation == Confirmation::kAccepted && card.details.order_status == "未处理") {
                    card.details.order_status = "已确认";
                }
                m_taken.detailed.push_back(std::move(card));
            } else {
                m_taken.undetailed.push_back(order);
                if (confirmation != Confirmation::kPending) {
                    m_taken.confirmations.push_back(ConfirmationEnded{id, confirmation == Confirmation::kAccepted});
                }
            }
        }
        m_wake();
    }

    void PutConfirmation(const std::string& id, bool accepted) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto awaiting = m_awaiting.find(id);
            if (awaiting != m_awaiting.end()) {
                awaiting->second.confirmation = accepted ? Confirmation::kAccepted : Confirmation::kGivenUp;
                return;
            }
            m_taken.confirmations.push_back(ConfirmationEnded{id, accepted});
        }
        m_wake();
    }

    Taken TakeAll() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_taken, {});
    }

private:
    const std::function<void()> m_wake;
    std::mutex m_mutex;
    unsigned m_arrivals = 0;
    enum class Confirmation { kPending, kAccepted, kGivenUp };
    struct Awaiting {
        unsigned arrival = 0;
        Confirmation confirmation = Confirmation::kPending;
    };
    // Arrived orders whose details are still to come.
    std::map<std::string, Awaiting> m_awaiting;
    Taken m_taken;
};
