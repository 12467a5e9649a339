/*
 * Answers each post from one stored string, whatever the URL or form, so timeouts and closing have
 * nothing to do.
 */
#include "answer_seam.h"

#include "api/cquorvinhttpclient_transport.h"

namespace {
std::string g_answer;
}

void SetNextAnswer(std::string body) { g_answer = std::move(body); }

// Copies the stored body rather than moving it, so repeated requests get the same answer.
int PostForm(const std::string& url, const std::string& body, std::string& response) {
    response = g_answer;
    return 0;
}

void SetTransportTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total) {}

void CloseTransport() {}
