#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>

#include "vendorsim/vendor_sim.h"

namespace {

// libcurl may deliver a body in several pieces, hence the append; returning less than size * count
// would abort the transfer.
size_t Keep(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// POSTs on one libcurl handle, answering how many connections each opened.
class Poster {
public:
    explicit Poster(const vendorsim::VendorSim& sim) : m_sim(sim), m_curl(curl_easy_init()) {}
    ~Poster() { curl_easy_cleanup(m_curl); }

    long Post() {
        std::string body;
        const std::string url = m_sim.base_url() + "/goodstype/getgoodstypelist";
        curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, "page=1");
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, m_sim.ca_file().c_str());
        curl_easy_setopt(m_curl, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &Keep);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &body);
        if (curl_easy_perform(m_curl) != CURLE_OK) return -1;
        EXPECT_EQ(body.rfind("{\"errcode\":", 0), 0u) << body;
        EXPECT_EQ(body.back(), '}') << body;
        long connects = -1;
        curl_easy_getinfo(m_curl, CURLINFO_NUM_CONNECTS, &connects);
        return connects;
    }

private:
    const vendorsim::VendorSim& m_sim;
    CURL* m_curl;
};

// Three POSTs on one libcurl handle: the connections each one opened and the
// answers, which must stay whole and in step on a kept connection.
TEST(KeepAlive, AnswersLeaveTheConnectionOpenOnlyWhenAskedTo) {
    const struct {
        bool keep_alive;
        long later_connects;  // opened by the second and the third request
    } cases[] = {{true, 0}, {false, 1}};
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keep_alive ? "keep-alive" : "one request per connection");
        vendorsim::VendorSimOptions options;
        options.keep_alive = c.keep_alive;
        vendorsim::VendorSim sim(options);
        Poster poster(sim);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(poster.Post(), i == 0 ? 1 : c.later_connects) << "request " << i;
        EXPECT_EQ(sim.requests().Size(), 3u);
    }
}

// Switched while a connection is kept: its next answer closes it; switched
// back, the connection after that is kept again.
TEST(KeepAlive, ASwitchWhileRunningTakesEffectAtTheNextAnswer) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    vendorsim::VendorSimOptions options;
    options.keep_alive = true;
    vendorsim::VendorSim sim(options);
    Poster poster(sim);
    EXPECT_EQ(poster.Post(), 1);
    sim.SetKeepConnections(false);
    EXPECT_EQ(poster.Post(), 0) << "still on the kept connection, which this answer closes";
    EXPECT_EQ(poster.Post(), 1);
    EXPECT_EQ(poster.Post(), 1);
    sim.SetKeepConnections(true);
    EXPECT_EQ(poster.Post(), 1);
    EXPECT_EQ(poster.Post(), 0);
    EXPECT_EQ(sim.https_connections(), 4u);
}

}  // namespace
