#pragma once
#include <functional>
#include <memory>
#include <string>

#include "print/engine/engine_listener.h"

class CWaimaiOrder;

// What the engine tells one sign-in, handed over to whoever the sign-in
// named; each hook may be empty. Called on the engine's thread, so each hook
// must only hand over. The engine holds it past the sign-in's end, so it
// holds nothing of the dispatcher.
class SignInListener : public EngineListener {
public:
    struct Hooks {
        std::function<void(const std::string& order_id, const std::string& order_no)> new_order;
        std::function<void(const std::string& order_id)> ring;
        std::function<void(const std::string& order_id, const std::string& order_no, const CWaimaiOrder* details)>
            details;
        std::function<void(const std::string& order_id, bool accepted)> confirmation_ended;
        std::function<void(const std::shared_ptr<const EngineSnapshot>& snapshot)> snapshot_changed;
    };

    explicit SignInListener(Hooks hooks) : m_hooks(std::move(hooks)) {}

    void NewOrder(const std::string& order_id, const std::string& order_no) override;
    void Ring(const std::string& order_id) override;
    void OrderDetails(const std::string& order_id, const std::string& order_no, const CWaimaiOrder* details) override;
    void ConfirmationEnded(const std::string& order_id, bool accepted) override;
    void SnapshotChanged(const std::shared_ptr<const EngineSnapshot>& snapshot) override;

private:
    const Hooks m_hooks;
};
