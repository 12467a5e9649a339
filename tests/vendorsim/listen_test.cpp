// The sim reached at another address than 127.0.0.1, as a client on another
// host (another network namespace) reaches it; loopback stands in here.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "vendorsim/vendor_sim.h"

namespace {

constexpr char kAddress[] = "127.0.0.3";

size_t Keep(char* data, size_t size, size_t count, void* body) {
    // libcurl may hand over a body in several pieces, hence the append. Returning less than it was
    // given would make libcurl abort the transfer.
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// The result of a POST verified against the sim's CA for the URL's host.
CURLcode Post(const std::string& url, const std::string& ca_file, std::string& body) {
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "page=1");
    // libcurl checks both the chain and the host name by default, so CURLE_OK also proves that the
    // certificate names the URL's host.
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file.c_str());
    // Keeps a proxy set in the environment out of the way.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Keep);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return result;
}

// The addresses this process listens on at `port`, read from the kernel's
// socket table: a connect would also reach another test's server that
// happens to have the same port on another loopback address.
std::set<std::string> OwnListeners(std::uint16_t port) {
    std::set<std::string> inodes;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
        // A socket's link reads like "socket:[12345]": 14 characters, of which substr(8, 5) leaves
        // the inode "12345". A descriptor closed since it was listed gives an error and is
        // skipped.
        if (!error && target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
    }
    std::set<std::string> addresses;
    std::ifstream table("/proc/net/tcp");
    std::string line;
    // The first line holds the column titles.
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
        const std::size_t colon = local.find(':');
        // State 0A is a listening socket. The table covers every process in the network namespace,
        // so the inode picks out this one's.
        if (state != "0A" || colon == std::string::npos || !inodes.count(inode)) continue;
        if (std::stoul(local.substr(colon + 1), nullptr, 16) != port) continue;
        in_addr address{};
        address.s_addr = static_cast<in_addr_t>(std::stoul(local.substr(0, colon), nullptr, 16));
        addresses.insert(inet_ntoa(address));
    }
    return addresses;
}

bool Connects(const char* address, std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    inet_pton(AF_INET, address, &peer.sin_addr);
    // Only the TCP handshake counts here; nothing is sent.
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0;
    close(fd);
    return connected;
}

}  // namespace

TEST(Listen, BothServersListenOnTheAddressGivenAndItsCertificateNamesIt) {
    vendorsim::VendorSimOptions options;
    options.listen_address = kAddress;
    vendorsim::VendorSim sim(options);
    EXPECT_EQ(sim.base_url(), "https://" + std::string(kAddress) + ":" + std::to_string(sim.https_port()) + "/pos");

    std::string body;
    EXPECT_EQ(Post(sim.base_url() + "/goodstype/getgoodstypelist", sim.ca_file(), body), CURLE_OK);
    EXPECT_EQ(body.rfind("{\"errcode\":", 0), 0u) << body;
    EXPECT_TRUE(Connects(kAddress, sim.push_port()));

    const std::set<std::string> only{kAddress};
    EXPECT_EQ(OwnListeners(sim.https_port()), only) << "listens on the address given only";
    EXPECT_EQ(OwnListeners(sim.push_port()), only);
}

TEST(Listen, AnAddressThatIsNotIPv4IsRefusedAtStart) {
    vendorsim::VendorSimOptions options;
    options.listen_address = "not-an-address";
    // The constructor itself throws, so no half-started sim is left to use.
    EXPECT_THROW(vendorsim::VendorSim sim(options), std::runtime_error);
}
