/*
 * Checks the simulated server's keep_alive option from the client's side, by asking libcurl how
 * many connections it had to open. Each mode gets a server and a handle of its own, so neither the
 * count nor the request log carries over.
 */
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
        // Made once per mode, because the handle holds the connection that a later request can use
        // again.
        CURL* curl = curl_easy_init();
        ASSERT_NE(curl, nullptr);
        for (int i = 0; i < 3; ++i) {
            std::string body;
            const std::string url = sim.base_url() + "/goodstype/getgoodstypelist";
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "page=1");
            curl_easy_setopt(curl, CURLOPT_CAINFO, sim.ca_file().c_str());
            curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Keep);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
            ASSERT_EQ(curl_easy_perform(curl), CURLE_OK);
            long connects = -1;
            curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &connects);
            // CURLINFO_NUM_CONNECTS counts for the latest transfer alone, so the first is 1 in
            // both modes.
            EXPECT_EQ(connects, i == 0 ? 1 : c.later_connects) << "request " << i;
            EXPECT_EQ(body.rfind("{\"errcode\":", 0), 0u) << body;
            EXPECT_EQ(body.back(), '}') << body;
        }
        curl_easy_cleanup(curl);
        EXPECT_EQ(sim.requests().Size(), 3u);
    }
}

}  // namespace
