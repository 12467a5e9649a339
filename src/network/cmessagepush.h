#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "network/cmessagepush_frame.h"
#include "order/cwaimaiorder.h"
#include "platform/os/sound.h"

// One print job before the order's details are fetched.
struct WaimaiPinterInfo {
    std::string order_id;
    std::string order_no;
};

// How long the workers pause. The defaults are the production values; tests
// shorten them.
struct MessagePushIntervals {
    std::chrono::milliseconds keepalive{10000};        // between keep-alive messages
    std::chrono::milliseconds reconnect_pause{30000};  // after a failed reconnect
    std::chrono::milliseconds read_error_pause{2000};  // after a failed read
    std::chrono::milliseconds voice_spacing{8000};     // after each alert sound
    std::chrono::milliseconds idle_wake{1000};         // an idle queue worker's poll
    std::chrono::milliseconds fetch_retry{3000};       // between detail fetch attempts
};

struct MessagePushOptions {
    MessagePushIntervals intervals;
    // Plays the new-order alert; the desktop's sound service when empty.
    std::shared_ptr<qv::os::SoundPlayer> sound;
    // Called once the dispatcher has freed itself, on the thread that freed it.
    std::function<void()> on_freed;
};

// The dispatcher of one sign-in: the push connection and the job queues with
// their seven detached workers. Allocated with new; after Start, the owner
// calls Stop exactly once and then forgets the pointer: the object frees
// itself once Stop has returned and all seven workers have left.
class CMessagePush {
public:
    // Takes the push server's host and port from the configuration.
    explicit CMessagePush(MessagePushOptions options = MessagePushOptions());
    CMessagePush(const CMessagePush&) = delete;
    CMessagePush& operator=(const CMessagePush&) = delete;

    void Start();
    // Ends the workers and drops queued jobs; a job already taken finishes.
    // Does not wait for the workers.
    void Stop();

    void AddVoiceTask(std::string order_id);
    void AddConfirmTask(std::string order_id);
    void AddPrintTask(std::string order_id, std::string order_no);
    void AddShouyinTask(CWaimaiOrder order);
    void AddChufangTask(CWaimaiOrder order);

private:
    using Socket = boost::asio::ip::tcp::socket;

    ~CMessagePush();

    // Push connection (cmessagepush_connection.cpp).
    void KeepAlive();
    void ReceiveMessage();
    bool SendKeepAlive(boost::system::error_code& ec);
    bool SendLogin(boost::system::error_code& ec);
    bool WriteFrame(const std::string& text, PushFrame& frame, boost::system::error_code& ec);
    bool Reconnect(boost::system::error_code& ec);
    bool ReadFrame(PushFrame& frame, boost::system::error_code& ec);
    void HandlePushText(const std::string& text);
    std::shared_ptr<Socket> CurrentSocket();
    bool BeginConnect(std::shared_ptr<Socket> socket);
    bool FinishConnect(std::shared_ptr<Socket> socket, bool connected);
    void DropSocket();

    // Queue workers (cmessagepush_workers.cpp).
    void VoiceWorker();
    void ConfirmWorker();
    void PrintWorker();
    void ShouyinWorker();
    void ChufangWorker();
    bool FetchOrder(const WaimaiPinterInfo& job, CWaimaiOrder& order);

    // Lifetime (cmessagepush.cpp).
    // Ends every loop and wait; Stop also drops the queued jobs.
    void RequestStop(bool drop_jobs);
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
    // a read; m_connecting lets a stop shut down an attempt in progress.
    boost::asio::io_context m_io_context;
    std::mutex m_socket_mutex;
    std::shared_ptr<Socket> m_socket;
    std::shared_ptr<Socket> m_connecting;
    // The last messages built; the keep-alive worker's alone.
    std::string m_keepalive_msg;
    std::string m_login_message;

    std::deque<std::string> m_voice_queue;
    std::deque<std::string> m_confirm_queue;
    std::deque<WaimaiPinterInfo> m_print_queue;
    std::deque<CWaimaiOrder> m_shouyin_queue;
    std::deque<CWaimaiOrder> m_chufang_queue;
    std::mutex m_voice_mutex;
    std::mutex m_confirm_mutex;
    std::mutex m_print_mutex;
    std::mutex m_shouyin_mutex;
    std::mutex m_chufang_mutex;
    // A job pushed wakes its worker at once instead of at the next poll.
    std::condition_variable m_voice_cv;
    std::condition_variable m_confirm_cv;
    std::condition_variable m_print_cv;
    std::condition_variable m_shouyin_cv;
    std::condition_variable m_chufang_cv;

    // The timed pauses, cut short by a stop.
    std::mutex m_wait_mutex;
    std::condition_variable m_wait_cv;

    // Guarded by m_exit_mutex: freed when both the owner's Stop and the
    // seventh worker are done.
    int m_releases = 0;
    std::uint64_t m_registry_id = 0;

    const MessagePushIntervals m_intervals;
    const std::shared_ptr<qv::os::SoundPlayer> m_sound;
    std::function<void()> m_on_freed;
    const std::string m_host;
    const std::string m_port;
};
