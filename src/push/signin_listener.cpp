#include "push/signin_listener.h"

void SignInListener::NewOrder(const std::string& order_id, const std::string& order_no) {
    if (m_hooks.new_order) m_hooks.new_order(order_id, order_no);
}

void SignInListener::Ring(const std::string& order_id) {
    if (m_hooks.ring) m_hooks.ring(order_id);
}

void SignInListener::OrderDetails(const std::string& order_id, const std::string& order_no,
                                  const CWaimaiOrder* details) {
    if (m_hooks.details) m_hooks.details(order_id, order_no, details);
}

void SignInListener::ConfirmationEnded(const std::string& order_id, bool accepted) {
    if (m_hooks.confirmation_ended) m_hooks.confirmation_ended(order_id, accepted);
}

void SignInListener::SnapshotChanged(const std::shared_ptr<const EngineSnapshot>& snapshot) {
    if (m_hooks.snapshot_changed) m_hooks.snapshot_changed(snapshot);
}
