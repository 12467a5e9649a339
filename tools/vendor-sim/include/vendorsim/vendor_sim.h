#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "vendorsim/accounts.h"
#include "vendorsim/fault_plan.h"
#include "vendorsim/order_book.h"
#include "vendorsim/push_server.h"
#include "vendorsim/request_log.h"

namespace vendorsim {

struct VendorSimOptions {
    std::uint16_t https_port = 0;  // 0: a free port
    std::uint16_t push_port = 0;   // 0: a free port
    // The IPv4 address both servers listen on, named in the certificate: one
    // that other network namespaces reach lets tests run clients on two hosts.
    std::string listen_address = "127.0.0.1";
    // An answer leaves the connection open for the next request, as a
    // production server does, until `kept_idle` passes without one; off,
    // each connection carries one request.
    bool keep_alive = false;
    std::chrono::milliseconds kept_idle{15000};
    // New orders numbered from the current time (a thousand a second), so
    // that a client whose journal knows an earlier run's orders takes every
    // new one; off, every run numbers them alike.
    bool order_numbers_from_time = false;
};

struct PushedOrder {
    std::string id;
    std::string order_no;
    std::size_t clients = 0;  // how many connected clients it was sent to
};

// The vendor's cloud on loopback: the signed HTTPS API under
// base_url() and the push server. Runs from construction until Stop() or
// destruction; every member may be called from any thread.
class VendorSim {
public:
    // Issues a local CA and a server certificate, then listens. Throws
    // std::runtime_error when a port cannot be taken.
    explicit VendorSim(VendorSimOptions options = {});
    ~VendorSim();
    VendorSim(const VendorSim&) = delete;
    VendorSim& operator=(const VendorSim&) = delete;

    // Closes every connection and joins the threads; idempotent.
    void Stop();
    // Switches `VendorSimOptions::keep_alive` while running: a kept
    // connection is closed after its next answer.
    void SetKeepConnections(bool keep);

    std::uint16_t https_port() const;
    // HTTPS connections accepted so far, and those still open.
    std::size_t https_connections() const;
    std::size_t https_open_connections() const;
    // "https://<listen address>:<port>/pos", the base of the login and order APIs.
    std::string base_url() const;
    // PEM file of the CA that issued the server's certificate.
    std::string ca_file() const;
    std::uint16_t push_port() const;

    Accounts& accounts();
    OrderBook& book();
    RequestLog& requests();
    FaultPlan& faults();
    PushServer& push();

    // Places a new order (state kOpen) and pushes its new-order frame.
    PushedOrder PushNewOrder();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace vendorsim
