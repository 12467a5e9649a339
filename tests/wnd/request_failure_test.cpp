// The plain words a cashier reads for the transport's logged failure causes.
#include <gtest/gtest.h>

#include <string>

#include "api/requestfailure.h"

namespace {

// Runs log lines through RequestFailureReason and compares the cashier's wording. Several causes
// may share one reason, as curl 6 and curl 7 do, while an HTTP status is carried into the text, so
// 500 gives 服务器错误 500. Lines that report no failed request must give an empty string.
TEST(RequestFailureReason, NamesTheCauseInPlainWords) {
    // The last rows are near misses: "(curl 7)" outside a request line, and a request line with no
    // outcome, both give nothing.
    const struct {
        const char* line;
        const wchar_t* reason;
    } cases[] = {
        {"request to https://127.0.0.1:1/pos/x failed: Couldn't connect to server (curl 7): Failed to connect",
         L"无法连接服务器"},
        {"request to https://api.example/pos/x failed: Couldn't resolve host name (curl 6)", L"无法连接服务器"},
        {"request to https://api.example/pos/x failed: Timeout was reached (curl 28): Operation timed out",
         L"服务器响应超时"},
        {"request to https://api.example/pos/x failed: SSL peer certificate or SSH remote key was not OK (curl 60)",
         L"证书不受信任"},
        {"request to https://api.example/pos/x failed: SSL connect error (curl 35)", L"安全连接失败"},
        {"request to https://api.example/pos/x failed: Server returned nothing (no headers, no data) (curl 52)",
         L"连接中断"},
        {"request to https://api.example/pos/x failed: Unsupported protocol (curl 1)", L"网络错误"},
        {"request to https://api.example/pos/x answered with HTTP status 500", L"服务器错误 500"},
        {"request to https://api.example/pos/x answered with HTTP status 404", L"服务器错误 404"},
        // Anything else the program logs is no failure cause.
        {"response:{\"errcode\":0}", L""},
        {"parse response error! (curl 7)", L""},
        {"request to https://api.example/pos/x", L""},
    };
    for (const auto& c : cases) {
        // Adds the log line to a failure message, since the loop shares one expectation.
        SCOPED_TRACE(c.line);
        EXPECT_EQ(RequestFailureReason(c.line), c.reason);
    }
}

}  // namespace
