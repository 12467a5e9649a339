#pragma once
#include <boost/system/error_code.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "api/cwaimaiorder.h"
#include "platform/os/sound.h"
#include "print/engine/printengine.h"
#include "push/cmessagepush_frame.h"
#include "push/pushflood.h"

namespace boost::asio {
class io_context;
}

// How long the workers pause. The defaults are the production values; tests
// shorten them.
struct MessagePushIntervals {
    std::chrono::milliseconds keepalive{10000};        // between keep-alive messages
    // Sent data (a keep-alive) left unacknowledged by the peer's TCP for
    // this long: the link is dead. With a keep-alive every 10 s a link that
    // black-holes is noticed within about 30 s.
    std::chrono::milliseconds user_timeout{20000};
    // No frame for this long, counted from the connect: the link is dead.
    // The short limit holds for a server that answers keep-alives; one that
    // has not answered any (or has stopped answering) gets the long one, so
    // it is not dropped every half minute.
    std::chrono::milliseconds silence_limit{30000};
    std::chrono::milliseconds quiet_server_limit{5 * 60 * 1000};
    // Reconnect pauses after a failed attempt: the first, doubling up to the
    // last (1, 2, 4, then every 5 s), each stretched by up to a fifth at random.
    std::chrono::milliseconds reconnect_first{1000};
    std::chrono::milliseconds reconnect_max{5000};
    std::chrono::milliseconds connect_timeout{10000};  // one connection attempt
    std::chrono::milliseconds write_deadline{5000};    // one keep-alive or login write
    std::chrono::milliseconds read_error_pause{2000};  // between reads while the server cannot be reached
    std::chrono::milliseconds voice_spacing{8000};     // after each alert sound
    // While pushes come beyond the flood bound, the new-order list is read
    // at most this often to find the real orders among them.
    std::chrono::milliseconds flood_recheck{5000};
};

// The push connection as the UI shows it.
struct PushLinkStatus {
    bool connected = false;
    // Wall clock, ms since 1970: when it came up, or when it went down (or
    // the dispatcher started) while not connected.
    std::int64_t since_ms = 0;
};

struct MessagePushOptions {
    MessagePushIntervals intervals;
    // Plays the new-order alert; the desktop's sound service when empty.
    std::shared_ptr<qv::os::SoundPlayer> sound;
    // Called once the dispatcher has freed itself, on the thread that freed it.
    std::function<void()> on_freed;
    // The print engine this sign-in feeds; null: the process's.
    PrintEngine* engine = nullptr;
    // Called on the engine's thread for each order of this sign-in taken in
    // as new (pushed or recovered; never for one already known or a
    // reprint). It must only hand the order over, e.g. post it to a window.
    std::function<void(const std::string& order_id, const std::string& order_no)> on_new_order;
    // Called once after on_new_order, on the engine's thread: the details the print path
    // fetched for the order, or none when it fetched none. It must only hand
    // them over; `details` lives for the call.
    std::function<void(const std::string& order_id, const std::string& order_no, const CWaimaiOrder* details)>
        on_new_order_details;
    // Called on the engine's thread when an automatic confirmation ended: `accepted` by
    // the vendor, or else given up. It must only hand it over.
    std::function<void(const std::string& order_id, bool accepted)> on_confirmation_ended;
    // Called on the engine's thread or a worker when what the UI shows of
    // printing may have changed: a new print snapshot, the push link up or
    // down. It must only hand over; calls come in bursts.
    std::function<void()> on_print_state_changed;
    // Unknown orders a minute the push link takes in; beyond them a frame is
    // a hint checked against the new-order list. Benches lift it.
    std::size_t flood_limit = 200;
};

// The dispatcher of one sign-in: the push connection, the alert sound and
// the recovery of missed orders, on four detached workers, feeding the print
// engine as this sign-in: it names its orders and the cashier's prints to
// the engine, and reads what is printing from the engine's snapshot.
// Allocated with new; after Start, the owner calls Stop exactly once and then
// forgets the pointer: the object frees itself once Stop has returned and
// all four workers have left.
class CMessagePush {
public:
    // Takes the push server's host and port from the configuration.
    explicit CMessagePush(MessagePushOptions options = MessagePushOptions());
    CMessagePush(const CMessagePush&) = delete;
    CMessagePush& operator=(const CMessagePush&) = delete;

    // Signs the account in to the engine: its parked jobs resume.
    void Start();
    // Ends the workers and drops queued sounds; the engine parks the
    // account's jobs (an attempt under way ends on its lane). Does not wait
    // for the workers.
    void Stop();

    // Each of these only hands over and returns at once; what comes of it
    // shows in the snapshot.
    void AddVoiceTask(std::string order_id);
    void AddConfirmTask(std::string order_id);
    // The print buttons: printed again on purpose, journaled as a reprint.
    void AddPrintTask(std::string order_id, std::string order_no);
    // The vendor cancelled the order: its jobs not printed yet end, and with
    // `tickets` each kitchen with its ticket on paper gets a cancellation
    // ticket, once.
    void AddCancellation(const std::string& order_id, const std::string& order_no, bool tickets);
    // The cashier's print of a filled order on the printers named
    // (kShouyinTarget, kChufangTarget + a kitchen printer's date).
    void AddTargetsTask(CWaimaiOrder order, std::vector<std::string> targets);

    // For the UI, from any thread, read from the engine's newest snapshot:
    // every print target's state, the newest `count` journal entries (newest
    // first), an order's entries, a count that moves whenever the snapshot
    // does, and a way to print an entry again now or give it up.
    std::shared_ptr<const EngineSnapshot> GetPrintSnapshot();
    std::vector<PrintTargetStatus> GetPrinterStatus();
    std::vector<JournalEntry> GetPrintHistory(std::size_t count);
    std::vector<JournalEntry> GetOrderPrintJobs(const std::string& order_id);
    std::uint64_t GetPrintJournalChanges();
    // False when the print journal could not be opened.
    bool PrintJournalUsable();
    // Nothing queued to print or confirm, nothing printing, fetching or
    // being confirmed.
    bool PrintEngineIdle();
    // False, and nothing asked, when the snapshot shows the entry can no
    // longer be printed again / given up.
    bool RetryJournalEntry(std::int64_t journal_id);
    bool AbandonJournalEntry(std::int64_t journal_id);
    PushLinkStatus GetPushLinkStatus();
    // The vendor accepted the cashier's own confirmation of the order.
    void NoteConfirmedByHand(const std::string& order_id);

private:
    // A TCP socket; the networking library stays in cmessagepush_connection.cpp.
    class Socket;

    ~CMessagePush();

    // Push connection (cmessagepush_connection.cpp).
    void KeepAlive();
    void ReceiveMessage();
    bool SendKeepAlive(boost::system::error_code& ec);
    bool SendLogin(boost::system::error_code& ec);
    bool WriteFrame(const std::string& text, PushFrame& frame, boost::system::error_code& ec);
    bool Reconnect(boost::system::error_code& ec);
    // The receive worker without a connection.
    void WaitForLink();
    void LogReadError(const boost::system::error_code& ec);
    // False when the frame shows the stream is out of step.
    bool HandlePushText(const std::string& text);
    // A new order from the push: sound, confirmation, print.
    void OnNewOrder(const std::string& order_id, const std::string& order_no);
    // Taken in, or held by the journal as taken in (hand prints aside), as
    // the newest snapshot shows.
    bool KnowsOrder(const std::string& order_id);
    // Fetches the new-order list and takes in the orders missed while away.
    void RecoverMissedOrders();
    std::shared_ptr<Socket> CurrentSocket();
    bool Publish(std::shared_ptr<Socket> socket);
    // Shuts the current socket down; with `only`, just when it is still that one.
    void DropSocket(const std::shared_ptr<Socket>& only = nullptr);
    // The receive worker's report that `socket` ended: the keep-alive worker
    // reconnects at once.
    void LinkLost(const std::shared_ptr<Socket>& socket, const std::string& why);
    // The receive worker has already logged the loss the keep-alive worker meets.
    bool LossReported();
    // The keep-alive worker's check of the silence rule; true: link dropped.
    bool DropIfSilent();
    // Any frame but a new order is taken for an answer to a keep-alive.
    void NoteKeepAliveAnswer();
    std::chrono::milliseconds ReconnectPause(int failures);

    // Workers (cmessagepush_workers.cpp).
    void VoiceWorker();
    // Reads the new-order list after each connect, and while a flood lasts.
    void RecoveryWorker();

    // Lifetime (cmessagepush.cpp).
    // Ends every loop and wait, and drops the queued sounds.
    void RequestStop();
    void NoteLinkChanged();
    void WakeWaits();
    bool WaitWhileRunning(std::chrono::milliseconds interval);
    void OnThreadExit();
    void Release();

    friend bool StopAllMessagePush(std::chrono::milliseconds wait);

    std::atomic<bool> m_running{false};
    int m_exit_count = 0;
    std::mutex m_exit_mutex;

    // Socket ownership. The keep-alive worker alone opens, connects and
    // replaces connections, each on a fresh socket object; a connected one is
    // published in m_socket under m_socket_mutex. The receive and keep-alive
    // workers take a shared_ptr copy under the mutex and read or write
    // without it. Ending a connection (keep-alive or Stop) swaps it out and
    // shuts it down, which wakes a blocked read at once; the descriptor is
    // closed by whichever thread drops the last reference, so no thread can
    // still be using it, and a reader never gets a reused descriptor number.
    // Sockets are published only once connected, so connect never overlaps
    // a read; a connect runs on m_io_context in short slices, so a stop ends
    // it at once. Keep-alive writes go straight to the descriptor with a
    // deadline, never through the library's blocking write.
    // Made by the first connect.
    std::shared_ptr<boost::asio::io_context> m_io_context;
    std::mutex m_socket_mutex;
    std::shared_ptr<Socket> m_socket;
    std::atomic<bool> m_connected{false};  // m_socket is set
    std::int64_t m_link_since_ms = 0;      // under m_socket_mutex
    // A connection was published once: a later one is the link coming back,
    // even when the first ended before its login was written.
    std::atomic<bool> m_published_once{false};
    // Set by the receive worker when the connection ended; wakes the
    // keep-alive worker (under m_wait_mutex).
    bool m_link_lost = false;
    // The last connection attempt failed and none is up since (under
    // m_wait_mutex): the receive worker's reads fail like the attempts.
    bool m_connect_failed = false;
    // Steady-clock milliseconds of the last frame read, or of the connect:
    // a server that accepts and never speaks is left like one gone silent.
    std::atomic<long long> m_last_frame_ms{0};
    // The server answers keep-alives: learnt from a frame other than a new
    // order; forgotten when a link that never answered goes silent.
    std::atomic<bool> m_server_answers{false};
    // The current link has carried such a frame.
    std::atomic<bool> m_link_answered{false};
    // Set on each new connection; the recovery worker reads the list.
    std::atomic<bool> m_recover{false};
    // Pushes came beyond the flood bound: the recovery worker reads the list.
    std::atomic<bool> m_flood_hints{false};
    // The last messages built; the keep-alive worker's alone.
    std::string m_keepalive_msg;
    std::string m_login_message;

    // Order ids waiting for the sound. Shared with the engine's listener,
    // which may ring after this object is gone.
    struct VoiceQueue {
        std::deque<std::string> jobs;
        std::mutex mutex;
        // A job pushed wakes its worker at once instead of at the next poll.
        std::condition_variable cv;
    };
    const std::shared_ptr<VoiceQueue> m_voice = std::make_shared<VoiceQueue>();
    PrintEngine* const m_engine;
    // The sign-in's account: its orders are taken in, fetched and confirmed as it.
    const std::string m_account;
    const std::shared_ptr<EngineListener> m_listener;
    const std::function<void()> m_on_print_state_changed;
    // Unknown orders taken from the push link; the receive worker's own.
    PushFlood m_push_flood;

    // The timed pauses, cut short by a stop.
    std::mutex m_wait_mutex;
    std::condition_variable m_wait_cv;

    // Guarded by m_exit_mutex: freed when both the owner's Stop and the
    // last worker are done.
    int m_releases = 0;
    std::uint64_t m_registry_id = 0;

    const MessagePushIntervals m_intervals;
    const std::shared_ptr<qv::os::SoundPlayer> m_sound;
    std::function<void()> m_on_freed;
    const std::string m_host;
    const std::string m_port;
};
