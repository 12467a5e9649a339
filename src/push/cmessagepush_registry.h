#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>


// Asks every running dispatcher to stop and waits up to `wait` for all their
// workers to leave; true when none is left. For the entry routine before the
// process exits: detached workers must not outlive the logger and settings
// store they use. Owners still call Stop on their dispatcher afterwards.
bool StopAllMessagePush(std::chrono::milliseconds wait);

// The dispatchers whose workers run: entered by Start, left by the last
// worker before the object can be freed. That worker still counts until
// MessagePushGone, which it calls once it has let go of the object (freed it
// or left it to its owner's Stop), so StopAll never returns while it frees it.
// `request_stop` asks the dispatcher to stop without dropping its jobs;
// `note_confirmed` is NoteHandConfirmation's call for it. Both are called
// under the registry's lock.
struct RunningMessagePush {
    std::function<void()> request_stop;
    std::function<void(const std::string& order_id)> note_confirmed;
};
std::uint64_t RegisterMessagePush(RunningMessagePush push);

// The cashier confirmed the order by hand and the vendor accepted it: every
// running dispatcher's journal vouches for the order from now on.
void NoteHandConfirmation(const std::string& order_id);
void UnregisterMessagePush(std::uint64_t id);
void MessagePushGone();
