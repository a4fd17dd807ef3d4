#pragma once

#include <cstdint>

class IoMsg;

// Finds the pieces of the gateway's HTTP responses in the bytes received so far: a plain
// response (status line, header lines, empty line, body), or a chunked one piece by piece
// (the first with the header and the first chunk, then one per chunk, then the closing one).
// Positions count from the start of the message that holds the received bytes.
class HttpResponse {
public:
    // Lines are read into a buffer of this size; a longer header line is refused.
    static constexpr std::int32_t LINE_SIZE = 1024;
    // A header (status line to empty line) longer than this is refused.
    static constexpr std::int32_t MAX_HEADER = 65536;
    // The largest body length or chunk size accepted.
    static constexpr std::int32_t MAX_LENGTH = 16777215;

    std::int32_t chunked = 0;       // the next piece begins with a chunk header
    std::int32_t header_length = 0; // bytes in front of the piece's body; 0: not parsed yet
    std::int32_t body_length = 0;
    std::uint16_t status = 0;
    std::int32_t in_chunk = 0; // the current piece is a chunk
    // The gateway ends the connection after this response ("Connection: close", HTTP/1.0
    // without keep-alive, or a body that only the connection's end delimits).
    bool close_after = false;
    // A 200 response without length: its body is the GIOP message that follows the header,
    // whose own size delimits it (body_length stays -1 until its header is in).
    bool until_close = false;
    // Set by the tunnel for a request that awaits a GIOP reply: only then is a 200 response
    // without length read as the GIOP message it carries.
    bool reply_expected = false;
    // How long the gateway keeps the connection open while it is idle, as its "Keep-Alive"
    // header's timeout announces it, in milliseconds; -1 when the response announces none.
    std::int64_t keep_alive_ms = -1;

    void clear_piece() { header_length = body_length = in_chunk = 0; }
    void clear() {
        clear_piece();
        status = 0;
        chunked = 0;
        close_after = false;
        until_close = false;
        keep_alive_ms = -1;
    }

    // The timeout parameter of a "Keep-Alive" header's value ("timeout=5, max=100"), in
    // milliseconds: -1 when it has none or none readable (a decimal number of seconds, quoted or
    // not; a larger one than a day counts as a day).
    static std::int64_t keep_alive_timeout_ms(const char* value);

    // How far a call went whose written request got a response of this status, any but 200
    // and the informational 1xx: only the gateway's refusal of the request (300 to 499) says
    // that it did not run (COMPLETED_NO); after any other (a server error, a 2xx the tunnel does
    // not take, a status outside the classes) the gateway may have run it (COMPLETED_MAYBE).
    // A 408 refuses the request only with the connection's end (closes): on a connection that
    // stays open it may have crossed the request, which the gateway then reads and may run.
    static std::uint32_t completion_after_status(std::uint16_t status, bool closes);

    // Reads a status line, "HTTP/" digit "." digit, blanks, a status code of exactly three
    // digits, then blanks and a reason or nothing. False for anything else: a longer or signed
    // number would be cut to another status.
    static bool read_status_line(const char* line, int& major, int& minor, int& status);

    // The length of the current piece, or -1 while its header is incomplete. A refusal
    // (COMM_FAILURE, or NO_PERMISSION for the gateway's login refusal) leaves the message to
    // the caller.
    std::int32_t message_length(IoMsg* msg);
    // 1 when the piece's header is complete, 0 otherwise; reads from position 0.
    int parse_header(IoMsg* msg);
    int parse_non_chunk_header(IoMsg* msg);
    int parse_chunk_header(IoMsg* msg);

    // The length of the line at the message's position (LF ends it, a CR right before the LF
    // is dropped, any other CR is kept in the line), its first size - 1 characters in the
    // buffer; -1 with the position unchanged when the line has no LF yet.
    static std::int32_t read_line(IoMsg* msg, char* buffer, std::int32_t size);

    // Why a header line is refused.
    enum class LineFault { NONE, LINE_TOO_LONG, HEADER_TOO_LONG, NUL, BARE_CR };
    // The one reader of a header line, for the gateway's response (status line, header and
    // trailer fields, chunk-size lines) and a proxy's answer to CONNECT alike: its length, or
    // -1 while it has no LF yet. A line of size characters or more, a header that passes
    // maxHeader octets from base, a NUL, or a CR anywhere but right before the LF refuse it:
    // -2 with the fault set.
    static std::int32_t header_line(IoMsg* msg, char* buffer, std::int32_t size, std::uint32_t base,
                                    std::uint32_t maxHeader, LineFault& fault);
    // The line begins with the name, compared without regard to case.
    static bool header_is(const char* name, const char* line);
};
