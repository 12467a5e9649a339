/*
 * Sends one POST over a verified TLS connection and reads until the server closes. Connect,
 * handshake, write and read are chained handlers, each starting the next on success or recording
 * the failed step. They run only inside run_for, so the locals they capture by reference outlive
 * their use.
 */
#include "tls_post.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

#include <chrono>

namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;
using tcp = asio::ip::tcp;
using boost::system::error_code;

HttpReply TlsPost(std::uint16_t port, const std::string& ca_file, const std::string& target,
                  const std::string& body, const std::string& verify_host) {
    HttpReply reply;
    asio::io_context io;
    ssl::context context(ssl::context::tls_client);
    context.load_verify_file(ca_file);
    ssl::stream<tcp::socket> stream(io, context);
    stream.set_verify_mode(ssl::verify_peer);
    // Checks the certificate against verify_host, which may differ from the address connected to.
    stream.set_verify_callback(ssl::host_name_verification(verify_host));

    const std::string request = "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
    std::string response;
    auto fail = [&](const char* step, const error_code& ec) {
        reply.error = std::string(step) + ": " + ec.message();
    };
    const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), port);
    stream.lowest_layer().async_connect(endpoint, [&](const error_code& ec) {
        if (ec) return fail("connect", ec);
        stream.async_handshake(ssl::stream_base::client, [&](const error_code& ec) {
            if (ec) return fail("handshake", ec);
            asio::async_write(stream, asio::buffer(request), [&](const error_code& ec, std::size_t) {
                if (ec) return fail("write", ec);
                // With no completion condition the read continues until an error, so the server's
                // close is the normal end.
                asio::async_read(stream, asio::dynamic_buffer(response), [&](const error_code& ec, std::size_t) {
                    // The server closes after its answer.
                    if (ec && ec != asio::error::eof && ec != ssl::error::stream_truncated) {
                        return fail("read", ec);
                    }
                    reply.ok = true;
                });
            });
        });
    });
    // Returns early once no handler is left, otherwise gives up after five seconds.
    io.run_for(std::chrono::seconds(5));
    if (!reply.ok) {
        // An empty error means no step failed, so the time ran out.
        if (reply.error.empty()) reply.error = "no answer within 5 s";
        return reply;
    }
    const std::size_t head_end = response.find("\r\n\r\n");
    // rfind from position 0 matches only at the start, making this a prefix test.
    if (response.rfind("HTTP/1.1 ", 0) != 0 || head_end == std::string::npos) {
        reply.ok = false;
        reply.error = "not an HTTP answer: " + response.substr(0, 80);
        return reply;
    }
    // In "HTTP/1.1 200 OK" the status code is the three characters from index 9.
    reply.status = std::stoi(response.substr(9, 3));
    reply.body = response.substr(head_end + 4);
    return reply;
}
