#include "api/cquorvinhttpclient_transport.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

#include "base/appconfig.h"
#include "base/loginit.h"
#include "base/shutdown.h"
#include "platform/os/tcp_socket.h"

namespace {

std::atomic<long> g_connect_timeout_ms{8000};
std::atomic<long> g_total_timeout_ms{10000};
std::atomic<bool> g_keep_handles{true};

// The largest answer read: a list page or an order is a few kilobytes, and a
// server that keeps sending must not fill the memory.
constexpr std::size_t kMaxAnswerBytes = 4 * 1024 * 1024;

struct Answer {
    std::string* body;
    bool too_large = false;
};

size_t AppendChunk(char* data, size_t size, size_t count, void* target) {
    auto* answer = static_cast<Answer*>(target);
    if (answer->body->size() + size * count > kMaxAnswerBytes) {
        answer->too_large = true;
        return 0;  // ends the transfer
    }
    answer->body->append(data, size * count);
    return size * count;
}

// Handles kept between requests. A kept handle keeps its connection to the
// server, its TLS session and the parsed CA store, so a request costs no new
// handshake; one whose connection the server closed reconnects by itself.
class HandlePool {
public:
    CURL* Take() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_idle.empty()) {
                CURL* handle = m_idle.back();
                m_idle.pop_back();
                return handle;
            }
        }
        return curl_easy_init();
    }
    // Back with its connection kept and its options cleared.
    void Give(CURL* handle) {
        curl_easy_reset(handle);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_idle.push_back(handle);
    }
    void Close() {
        std::vector<CURL*> idle;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            idle.swap(m_idle);
        }
        for (CURL* handle : idle) curl_easy_cleanup(handle);
    }

private:
    std::mutex m_mutex;
    std::vector<CURL*> m_idle;
};

// Never destroyed: a worker may still hand a handle back while the process exits.
HandlePool& Pool() {
    static HandlePool* const pool = new HandlePool;
    return *pool;
}

// Every socket a request opened, so that a quit can cut the transfers
// short: a progress callback alone may be called only once a second while a
// request waits for its answer. Opening, closing and cutting hold one lock,
// so a descriptor is never cut after its number was reused.
class OpenSockets {
public:
    curl_socket_t Open(const curl_sockaddr& address) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const curl_socket_t fd = qv::os::OpenSocket(address.family, address.socktype, address.protocol);
        if (fd == CURL_SOCKET_BAD) return fd;
        m_open.insert(fd);
        if (ShuttingDown()) qv::os::ShutdownSocket(fd);
        return fd;
    }
    int Close(curl_socket_t fd) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open.erase(fd);
        return qv::os::CloseSocket(fd);
    }
    void CutAll() {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (curl_socket_t fd : m_open) qv::os::ShutdownSocket(fd);
    }

private:
    std::mutex m_mutex;
    std::set<curl_socket_t> m_open;
};

// Never destroyed, like the pool whose handles hold these sockets.
OpenSockets& Sockets() {
    static OpenSockets* const sockets = new OpenSockets;
    return *sockets;
}

curl_socket_t OpenSocket(void*, curlsocktype, curl_sockaddr* address) { return Sockets().Open(*address); }

int CloseSocket(void*, curl_socket_t fd) { return Sockets().Close(fd); }

// Ends a transfer in a phase without a socket to cut (name lookup) at the quit.
int StopAtQuit(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return ShuttingDown() ? 1 : 0; }

// A query may carry more than the log should keep.
std::string WithoutQuery(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

// The callers only log that the request failed; this line says why.
void LogFailureCause(const std::string& url, CURLcode result, const char* detail) {
    LOG_INFO("request to " << WithoutQuery(url) << " failed: " << curl_easy_strerror(result)
                           << " (curl " << static_cast<int>(result) << ")"
                           << (detail[0] != '\0' ? ": " : "") << detail);
}

}  // namespace

void CloseTransport() { Pool().Close(); }

void AbortTransfers() { Sockets().CutAll(); }

void SetTransportKeepsHandles(bool keep) { g_keep_handles = keep; }

void SetTransportTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total) {
    g_connect_timeout_ms = static_cast<long>(connect.count());
    g_total_timeout_ms = static_cast<long>(total.count());
}

int PostForm(const std::string& url, const std::string& body, std::string& response) {
    response.clear();
    const bool keep = g_keep_handles;
    CURL* curl = keep ? Pool().Take() : curl_easy_init();
    if (!curl) {
        LogFailureCause(url, CURLE_FAILED_INIT, "");
        return CURLE_FAILED_INIT;
    }
    char error[CURL_ERROR_SIZE] = "";
    Answer answer{&response};

    // The first failing option ends the request before anything is sent, so
    // it never goes out with weaker settings than these.
    CURLcode result = CURLE_OK;
    auto apply = [&result](CURLcode option_result) {
        if (result == CURLE_OK) result = option_result;
    };
    apply(curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error));
    apply(curl_easy_setopt(curl, CURLOPT_URL, url.c_str()));
    apply(curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https"));
    apply(curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L));
    apply(curl_easy_setopt(curl, CURLOPT_POST, 1L));
    apply(curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str()));
    apply(curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size())));
    apply(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendChunk));
    apply(curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer));
    // Worker threads call this too; signals would reach the wrong thread.
    apply(curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L));
    apply(curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &OpenSocket));
    apply(curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &CloseSocket));
    apply(curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &StopAtQuit));
    apply(curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L));
    apply(curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, g_connect_timeout_ms.load()));
    apply(curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, g_total_timeout_ms.load()));
    apply(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L));
    apply(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L));
    const std::string& ca_bundle = GetAppConfig().ca_bundle;
    if (!ca_bundle.empty()) apply(curl_easy_setopt(curl, CURLOPT_CAINFO, ca_bundle.c_str()));
    // The trust store is one file, the system bundle or the one named. libcurl
    // keeps the store parsed from a file for the handle's later connections,
    // but not while a CA directory is named too, as Debian's libcurl does by
    // default: the whole system bundle would be parsed again per connection.
    apply(curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr));

    if (result == CURLE_OK && ShuttingDown()) result = CURLE_ABORTED_BY_CALLBACK;
    if (result == CURLE_OK) result = curl_easy_perform(curl);
    long status = 0;
    if (result == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (keep) {
        Pool().Give(curl);
    } else {
        curl_easy_cleanup(curl);
    }
    if (answer.too_large) {
        LogFailureCause(url, result, "answer larger than 4 MiB");
        response.clear();
    } else if (result != CURLE_OK) {
        LogFailureCause(url, result, error);
        response.clear();
    } else if (status != 200) {
        LOG_INFO("request to " << WithoutQuery(url) << " answered with HTTP status " << status);
    }
    return result;
}
