// The running copy's socket as a later start (or any local process) speaks
// to it: whatever is sent, only the exact ask brings the window forward,
// and every connection is let go within the look.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "platform/os/single_instance.h"

namespace {

qv::os::SingleInstance* g_instance = nullptr;
std::string g_socket;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char dir[] = "/tmp/qv-fuzz-instance-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    g_instance = new qv::os::SingleInstance;
    if (g_instance->Acquire(dir) != qv::os::SingleInstance::Role::kFirst) std::abort();
    g_socket = std::string(dir) + "/instance.sock";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string said = FuzzText(data, size);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, g_socket.c_str(), sizeof address.sun_path - 1);
    FUZZ_CHECK(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    // More than the socket buffer would block this side: what counts is how it starts.
    const std::string sent = said.substr(0, 4096);
    FUZZ_CHECK(send(fd, sent.data(), sent.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(sent.size()));
    close(fd);
    const bool asked = g_instance->TakeActivations();
    FUZZ_CHECK(asked == (sent == "activate\n"));
    FUZZ_CHECK(!g_instance->Waiting());

    using Ask = qv::os::SingleInstance::Ask;
    const Ask ask = qv::os::SingleInstance::JudgeAsk(said);
    FUZZ_CHECK((ask == Ask::kActivate) == (said == "activate\n"));
    FUZZ_CHECK((ask == Ask::kIncomplete) == (said.size() < 9 && std::string("activate\n").compare(0, said.size(), said) == 0));
    return 0;
}
