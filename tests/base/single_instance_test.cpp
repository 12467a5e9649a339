// One running copy per user: the lock, the ask to come forward, and what a
// crashed copy leaves behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "platform/os/single_instance.h"
#include "support/temp_base_dir.h"

namespace {

using Role = qv::os::SingleInstance::Role;

// Connects to the running copy's socket and says `text`, as a later start would.
bool Say(const std::string& socket_path, const std::string& text) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    const bool sent = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                      send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    close(fd);
    return sent;
}

TEST(SingleInstance, ASecondStartFindsTheFirstAndAsksItToComeForward) {
    TempBaseDir base;
    const std::string dir = base.File("userdata/quorvin-pos");
    qv::os::SingleInstance first;
    ASSERT_EQ(first.Acquire(dir), Role::kFirst);
    EXPECT_FALSE(first.TakeActivations()) << "nobody asked yet";
    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    for (int start = 0; start < 2; ++start) {
        qv::os::SingleInstance second;
        EXPECT_EQ(second.Acquire(dir), Role::kOther);
        EXPECT_EQ(second.Error(), "");
        EXPECT_EQ(second.ListenFd(), -1);
        EXPECT_TRUE(first.TakeActivations()) << start;
        EXPECT_FALSE(first.TakeActivations()) << "each ask is taken once";
    }
}

TEST(SingleInstance, OnlyTheActivateAskBringsTheWindowForward) {
    TempBaseDir base;
    const std::string dir = base.File("userdata/quorvin-pos");
    qv::os::SingleInstance first;
    ASSERT_EQ(first.Acquire(dir), Role::kFirst);
    for (const char* text : {"", "activat", "quit\n", "activate\nmore"}) {
        ASSERT_TRUE(Say(dir + "/instance.sock", text) || !*text) << text;
        EXPECT_FALSE(first.TakeActivations()) << text;
    }
    ASSERT_TRUE(Say(dir + "/instance.sock", "activate\n"));
    EXPECT_TRUE(first.TakeActivations());
}

// A copy that crashed leaves its lock file and socket; the kernel has dropped
// its lock, so the next start runs and can itself be reached.
TEST(SingleInstance, WhatACrashedCopyLeftDoesNotBlockTheNextStart) {
    TempBaseDir base;
    const std::string dir = base.File("userdata/quorvin-pos");
    {
        qv::os::SingleInstance crashed;
        ASSERT_EQ(crashed.Acquire(dir), Role::kFirst);
    }
    // A socket file nobody listens on, as a killed copy leaves it.
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, (dir + "/instance.sock").c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(stale);

    qv::os::SingleInstance next;
    ASSERT_EQ(next.Acquire(dir), Role::kFirst);
    qv::os::SingleInstance later;
    EXPECT_EQ(later.Acquire(dir), Role::kOther);
    EXPECT_TRUE(next.TakeActivations());
}

// A copy whose message loop has ended no longer listens but still holds the
// folder while its workers finish: a start then waits for it and runs,
// instead of bringing forward windows that are going away.
TEST(SingleInstance, AStartDuringTheRunningCopysExitWaitsForItThenRuns) {
    TempBaseDir base;
    const std::string dir = base.File("install/db");
    qv::os::SingleInstance exiting;
    ASSERT_EQ(exiting.Acquire(dir), Role::kFirst);
    exiting.StopListening();
    struct stat st {};
    EXPECT_NE(stat((dir + "/instance.sock").c_str(), &st), 0) << "the socket is removed with the listening";

    qv::os::SingleInstance next;
    std::future<Role> role = std::async(std::launch::async, [&] { return next.Acquire(dir); });
    ASSERT_EQ(role.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
        << "decided while the exiting copy still held the folder";
    exiting.Release();
    ASSERT_EQ(role.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(role.get(), Role::kFirst);
    qv::os::SingleInstance later;
    EXPECT_EQ(later.Acquire(dir), Role::kOther);
    EXPECT_TRUE(next.TakeActivations()) << "the new copy is the one brought forward";
}

// One that holds the folder past the wait without listening is stuck, not
// exiting: the start ends rather than run a second copy on the same data.
TEST(SingleInstance, ACopyThatNeitherListensNorExitsKeepsTheFolder) {
    TempBaseDir base;
    const std::string dir = base.File("install/db");
    qv::os::SingleInstance stuck;
    ASSERT_EQ(stuck.Acquire(dir), Role::kFirst);
    stuck.StopListening();
    qv::os::SingleInstance next;
    EXPECT_EQ(next.Acquire(dir, std::chrono::milliseconds(200)), Role::kOther);
    EXPECT_NE(next.Error(), "");
    EXPECT_EQ(next.ListenFd(), -1);
}

TEST(SingleInstance, NoDataDirectoryRunsUnguarded) {
    TempBaseDir base;
    const std::string file = base.File("plain-file");
    ASSERT_EQ(close(creat(file.c_str(), 0600)), 0);
    qv::os::SingleInstance instance;
    EXPECT_EQ(instance.Acquire(""), Role::kUnavailable);
    EXPECT_EQ(instance.Acquire(file + "/quorvin-pos"), Role::kUnavailable);
}

}  // namespace

namespace {

// A local process that holds connections open and says nothing: a look
// never waits on them, the silent ones are dropped once their moment is
// over, and a real ask among them still gets through.
TEST(SingleInstance, SilentConnectionsNeitherHoldTheCallerNorHideARealAsk) {
    TempBaseDir base;
    const std::string dir = base.File("userdata/quorvin-pos");
    qv::os::SingleInstance first;
    ASSERT_EQ(first.Acquire(dir), Role::kFirst);
    auto now = std::chrono::steady_clock::time_point(std::chrono::hours(1));
    std::vector<int> silent;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, (dir + "/instance.sock").c_str(), sizeof address.sun_path - 1);
    while (silent.size() < 50) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            silent.push_back(fd);
            continue;
        }
        close(fd);
        // The backlog is full: the running copy takes some in.
        ASSERT_FALSE(first.TakeActivations(now));
    }
    ASSERT_TRUE(Say(dir + "/instance.sock", "activate\n"));
    bool asked = false;
    for (int look = 0; look < 20 && !asked; ++look) {
        asked = first.TakeActivations(now);
        now += std::chrono::milliseconds(100);
    }
    EXPECT_TRUE(asked);
    for (int look = 0; look < 20 && first.Waiting(); ++look) {
        first.TakeActivations(now);
        now += std::chrono::milliseconds(100);
    }
    EXPECT_FALSE(first.Waiting()) << "every silent connection is dropped";
    for (int fd : silent) {
        char byte;
        EXPECT_EQ(recv(fd, &byte, 1, MSG_DONTWAIT), 0) << "closed by the running copy";
        close(fd);
    }
}

TEST(SingleInstance, AnAskIsJudgedOnWhatHasArrivedSoFar) {
    using Ask = qv::os::SingleInstance::Ask;
    const struct {
        const char* heard;
        Ask ask;
    } cases[] = {
        {"", Ask::kIncomplete},         {"acti", Ask::kIncomplete}, {"activate", Ask::kIncomplete},
        {"activate\n", Ask::kActivate}, {"activate\nx", Ask::kOther}, {"activatE", Ask::kOther},
        {"quit\n", Ask::kOther},
    };
    for (const auto& c : cases) EXPECT_EQ(qv::os::SingleInstance::JudgeAsk(c.heard), c.ask) << c.heard;
}

}  // namespace
