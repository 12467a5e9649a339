// How long the UI thread spends in the single-copy socket's look while a
// local process holds 50 connections to it open without a word, a later
// start asking now and then: the longest and the median look.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/single_instance.h"

namespace {

int Connect(const std::string& path, bool blocking) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | (blocking ? 0 : SOCK_NONBLOCK), 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    close(fd);
    return -1;
}

}  // namespace

int main() {
    char dir[] = "/tmp/qv-instance-bench-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    qv::os::SingleInstance first;
    if (first.Acquire(dir) != qv::os::SingleInstance::Role::kFirst) return 1;
    const std::string socket_path = std::string(dir) + "/instance.sock";
    std::vector<double> looks;
    std::vector<int> silent;
    int asks = 0;
    int heard = 0;
    bool ask_due = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
        // The peer keeps 50 open, opening new ones as the old are dropped.
        for (auto it = silent.begin(); it != silent.end();) {
            char byte;
            if (recv(*it, &byte, 1, MSG_DONTWAIT) == 0) {
                close(*it);
                it = silent.erase(it);
            } else {
                ++it;
            }
        }
        // A later start asks every 50 looks, trying again while the backlog is full.
        ask_due = ask_due || looks.size() % 50 == 0;
        if (ask_due) {
            const int fd = Connect(socket_path, false);
            if (fd >= 0) {
                send(fd, "activate\n", 9, MSG_NOSIGNAL);
                close(fd);
                ++asks;
                ask_due = false;
            }
        }
        while (silent.size() < 50) {
            const int fd = Connect(socket_path, false);
            if (fd < 0) break;
            silent.push_back(fd);
        }
        const auto start = std::chrono::steady_clock::now();
        heard += first.TakeActivations() ? 1 : 0;
        looks.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        usleep(2000);
    }
    std::sort(looks.begin(), looks.end());
    std::printf("looks %zu, longest %.3f ms, median %.3f ms, asks %d heard %d\n", looks.size(), looks.back(),
                looks[looks.size() / 2], asks, heard);
    for (int fd : silent) close(fd);
    return 0;
}
