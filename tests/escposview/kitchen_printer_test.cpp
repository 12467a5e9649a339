/*
 * Drives network printers on loopback addresses with a small blocking TCP client and checks which
 * connections turn into jobs, with what bytes and what recorded ending. The tests switch the
 * printer's behaviour between normal, jammed and closing after a number of bytes. Because the
 * printer works asynchronously, they wait on its job or connection counters before looking at
 * results or changing the behaviour.
 */
#include "escposview/kitchen_printer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace qv::escposview {
namespace {

using std::chrono::milliseconds;
constexpr milliseconds kWait{5000};

// A blocking TCP client: the kitchen worker's side of the connection.
class Sender {
public:
    // A failed connect throws out of the constructor, so the destructor does not run for that
    // object.
    Sender(const std::string& address, std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        ::inet_pton(AF_INET, address.c_str(), &to.sin_addr);
        // Bounds SeesClosed: if the printer keeps the connection open and silent, recv fails after
        // five seconds and the answer is false.
        const timeval timeout{5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0) {
            throw std::runtime_error("cannot connect to " + address);
        }
    }
    ~Sender() { Close(); }

    bool Send(const std::string& bytes) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE that would end the test process.
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // True when the printer ended the connection (orderly or by reset).
    bool SeesClosed() {
        char byte;
        const ssize_t n = ::recv(fd_, &byte, 1, 0);
        return n == 0 || (n < 0 && errno == ECONNRESET);
    }
    void Reset() {
        // Lingering switched on with zero seconds makes close() send a reset instead of an orderly
        // end.
        const linger abort{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
        Close();
    }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        // Marks the socket as closed, so the destructor does not close the same descriptor number
        // again after Reset or Close.
        fd_ = -1;
    }

private:
    int fd_;
};

// The sender closes at the end of this scope, and that close is what ends the job for a normal
// printer.
void SendJob(const KitchenPrinter& printer, const std::string& bytes) {
    Sender sender(printer.Address(), printer.Port());
    ASSERT_TRUE(sender.Send(bytes));
}

TEST(KitchenPrinter, EachConnectionIsOneJobPerPrinter) {
    // Port 0 lets the system pick a free port; Port() then reports the one chosen.
    KitchenPrinter first("127.0.0.2", 0);
    KitchenPrinter second("127.0.0.3", 0);
    EXPECT_EQ(first.Address(), "127.0.0.2");
    EXPECT_NE(first.Port(), 0);

    const std::string big(100000, 'x');  // more than one read
    SendJob(first, "\x1b\x40" "one\n");
    SendJob(second, big);
    SendJob(first, "two\n");

    ASSERT_TRUE(first.WaitForJobs(2, kWait));
    ASSERT_TRUE(second.WaitForJobs(1, kWait));
    const std::vector<Job> jobs = first.Jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].bytes, "\x1b\x40" "one\n");
    EXPECT_EQ(jobs[0].end, JobEnd::kSenderClosed);
    EXPECT_EQ(jobs[1].bytes, "two\n");
    EXPECT_EQ(second.Jobs().at(0).bytes, big);
    EXPECT_EQ(second.JobCount(), 1u);
    EXPECT_EQ(first.Connections(), 2u);
}

TEST(KitchenPrinter, ClosingMidTicketKeepsExactlyTheBytesRead) {
    KitchenPrinter printer("127.0.0.2", 0);
    // The limit falls inside the second send: four bytes a plus six of the sixty b make the ten
    // that are kept.
    printer.SetBehaviour(Behaviour::CloseAfter(10));
    Sender sender(printer.Address(), printer.Port());
    ASSERT_TRUE(sender.Send(std::string(4, 'a')));
    ASSERT_TRUE(sender.Send(std::string(60, 'b')));

    ASSERT_TRUE(printer.WaitForJobs(1, kWait));
    const Job job = printer.Jobs().at(0);
    EXPECT_EQ(job.bytes, "aaaabbbbbb");
    EXPECT_EQ(job.end, JobEnd::kPrinterClosed);
    EXPECT_TRUE(sender.SeesClosed());
}

TEST(KitchenPrinter, SenderResetEndsTheJobAsBroken) {
    KitchenPrinter printer("127.0.0.2", 0);
    Sender sender(printer.Address(), printer.Port());
    // The reset has to hit a connection the printer has already taken; one reset earlier might not
    // be seen as a job at all.
    ASSERT_TRUE(printer.WaitForConnections(1, kWait));
    sender.Reset();
    ASSERT_TRUE(printer.WaitForJobs(1, kWait));
    EXPECT_EQ(printer.Jobs().at(0).end, JobEnd::kBroken);
}

TEST(KitchenPrinter, JammedConnectionMakesNoJobAndLaterOnesAreServed) {
    KitchenPrinter printer("127.0.0.3", 0);
    printer.SetBehaviour(Behaviour::Jam());
    SendJob(printer, "lost ticket\n");
    // The behaviour may change once the first connection is counted; switching sooner could let
    // that ticket be served normally.
    ASSERT_TRUE(printer.WaitForConnections(1, kWait));

    printer.SetBehaviour(Behaviour::Normal());
    SendJob(printer, "next ticket\n");
    ASSERT_TRUE(printer.WaitForJobs(1, kWait));
    // Reading after Stop shows that the jammed ticket leaves no job even when the printer ends.
    printer.Stop();
    const std::vector<Job> jobs = printer.Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].bytes, "next ticket\n");
    EXPECT_EQ(printer.Connections(), 2u);
}

TEST(KitchenPrinter, ListensOnLoopbackOnly) {
    EXPECT_THROW(KitchenPrinter("0.0.0.0", 0), std::invalid_argument);
    EXPECT_THROW(KitchenPrinter("192.168.1.20", 0), std::invalid_argument);
    // The leading space checks that the address is not trimmed into a valid one.
    EXPECT_THROW(KitchenPrinter(" 127.0.0.2", 0), std::invalid_argument);
}

TEST(KitchenPrinter, BusyPortThrows) {
    KitchenPrinter printer("127.0.0.2", 0);
    // Asks for the exact address and port the first printer still holds.
    EXPECT_THROW(KitchenPrinter("127.0.0.2", printer.Port()), std::runtime_error);
}

}  // namespace
}  // namespace qv::escposview
