#pragma once
#include <string>

// Why an API request made on this thread failed, in words a cashier
// understands. The transport logs the technical cause ("request to … failed:
// Couldn't connect to server (curl 7)", "… answered with HTTP status 500");
// a watch picks that line up on its own thread, so the log keeps the detail
// and the screen gets the plain version.
class RequestFailureWatch {
public:
    // Forgets any cause seen earlier on this thread.
    RequestFailureWatch();
    ~RequestFailureWatch();
    RequestFailureWatch(const RequestFailureWatch&) = delete;
    RequestFailureWatch& operator=(const RequestFailureWatch&) = delete;

    // "无法连接服务器", "服务器响应超时", "服务器错误 500", "证书不受信任" …;
    // empty when no request since the watch began failed in transport.
    std::wstring Reason() const;
};

// The plain words for one logged transport line; empty when the line is not
// about a failed request.
std::wstring RequestFailureReason(const std::string& log_line);

// Why a request failed: `transport` (a watch's Reason) if there was one, else
// the refusal text of the last answer this thread checked, else that the
// answer made no sense.
std::wstring RequestFailureText(const std::wstring& transport);
