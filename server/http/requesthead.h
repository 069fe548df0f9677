#pragma once
// The head of an HTTP/1.x request (request line and headers), read from the bytes received so
// far. Only what the server acts on is kept.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace srv::http {

struct RequestHead {
    enum class Status {
        Incomplete, // the blank line that ends the head has not arrived yet
        Complete,
        Bad,      // not a request this server reads (400)
        TooLarge, // the head exceeds the limit (431)
    };
    Status status = Status::Incomplete;
    std::size_t length = 0; // bytes of the head, blank line included
    std::string method;
    std::string path; // without the query
    bool keepAlive = true;
    // The Authorization value as sent, blanks around it dropped; nullopt when absent.
    std::optional<std::string> authorization;
    // Content-Length; a value that is not a whole number of at most 64 bits makes the head
    // Bad. Absent means no body.
    std::uint64_t contentLength = 0;
};

// Reads the head at the start of `received`. `maxHead`: the largest head accepted.
RequestHead parseRequestHead(std::string_view received, std::size_t maxHead);

} // namespace srv::http
