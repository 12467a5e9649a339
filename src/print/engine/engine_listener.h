#pragma once
#include <memory>
#include <string>

#include "print/engine/engine_snapshot.h"

class CWaimaiOrder;

// What the engine tells a sign-in. Called on the engine thread: each call
// must only hand over (post to a window, queue a sound) and never wait.
class EngineListener {
public:
    virtual ~EngineListener() = default;
    // An order of this account taken in as new (pushed or recovered; never
    // one already known, nor a cashier's print).
    virtual void NewOrder(const std::string& order_id, const std::string& order_no) = 0;
    // A new order taken in with its ring asked for.
    virtual void Ring(const std::string& order_id) = 0;
    // Once after NewOrder, when the order's first fetch has ended: the
    // details it fetched, or null (it failed, or nothing of the order is to
    // be printed). `details` lives for the call.
    virtual void OrderDetails(const std::string& order_id, const std::string& order_no,
                              const CWaimaiOrder* details) = 0;
    // An automatic confirmation ended: `accepted` by the vendor, or else given up.
    virtual void ConfirmationEnded(const std::string& order_id, bool accepted) = 0;
    // A new snapshot was published; told to every sign-in.
    virtual void SnapshotChanged(const std::shared_ptr<const EngineSnapshot>& snapshot) = 0;
};
