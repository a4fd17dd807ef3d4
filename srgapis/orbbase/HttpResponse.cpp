/*
 * Finds where one piece of an HTTP response ends, a piece being a whole response or one chunk of
 * it, and keeps what its header says. message_length is the entry: until header_length is set it
 * calls parse_header, which reads from the start of the message and picks the status-line or the
 * chunk parser by the chunked flag the previous piece left. An incomplete header yields -1 and is
 * read again from the start at the next call; a malformed one is traced and raised as
 * COMM_FAILURE. Lines come through read_line, the limits of header_line and the raising wrapper
 * headerLine.
 */
#include "HttpResponse.h"

#include "CORBA_Exception.h"
#include "CiTransportConfig.h"
#include "HttpBase64.h"
#include "IoMsg.h"
#include "IoTraceGroups.h"
#include "NumberText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <strings.h>

namespace {

BcTracer* responseTracer() {
    return BcTracer::global();
}

// Traces the reason and raises, so callers need no return after it. The format has to hold one %s
// for text; callers with nothing to insert pass an empty text.
[[noreturn]] void refuse(const char* format, const char* text = nullptr) {
    responseTracer()->trace(httpTraceUp(), TRACE_WARN, format, text);
    ci_raise<CORBA_COMM_FAILURE>(CiTransportMinor::BAD_HTTP_REPLY, COMPLETED_NO);
}

// One header line of the gateway's response: its length, or -1 while it is incomplete.
std::int32_t headerLine(IoMsg* msg, char* buffer) {
    // The base of 0 measures the header limit from the start of the message, so the first
    // chunk-size line counts together with the response header before it. Each fault raises, which
    // leaves only a length or -1 to return.
    HttpResponse::LineFault fault = HttpResponse::LineFault::NONE;
    std::int32_t n = HttpResponse::header_line(msg, buffer, HttpResponse::LINE_SIZE, 0,
                                               std::uint32_t(HttpResponse::MAX_HEADER), fault);
    switch (fault) {
    case HttpResponse::LineFault::NONE:
        break;
    case HttpResponse::LineFault::LINE_TOO_LONG:
        refuse("HTTP header line longer than %s characters", "1023");
    case HttpResponse::LineFault::HEADER_TOO_LONG:
        refuse("HTTP header longer than %s bytes", "65536");
    case HttpResponse::LineFault::NUL:
        refuse("HTTP header line with a NUL byte%s", "");
    case HttpResponse::LineFault::BARE_CR:
        refuse("HTTP header line with a CR that does not end it%s", "");
    }
    return n;
}

// A number of a header: digits of its base only, up to the largest length. A sign, blanks or
// anything else are refused.
std::int32_t headerNumber(std::string_view digits, int base, const char* what, const char* line,
                          const char* name) {
    std::uint64_t value = 0;
    if (NumberText::read_unsigned(digits, base, std::uint64_t(HttpResponse::MAX_LENGTH), value))
        return static_cast<std::int32_t>(value);
    // From here on the number is refused; the tests only choose the trace text.
    if (!digits.empty() && digits.front() == '-')
        refuse("negative %s", what);
    if (base == 16 && !digits.empty() && digits.front() == '+')
        refuse("signed %s", what);
    // Digits that are all valid in the base but were not accepted can only be over the limit.
    const bool digitsOnly =
        !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                       [base](char c) { return NumberText::digit(c, base) >= 0; });
    if (digitsOnly)
        refuse("%s too large", what);
    responseTracer()->trace(httpTraceUp(), TRACE_WARN, "unreadable %s: '%s'", name, line);
    ci_raise<CORBA_COMM_FAILURE>(CiTransportMinor::BAD_HTTP_REPLY, COMPLETED_NO);
}

// A Content-Length value: digits only, blanks around them. A sign, a list or anything else
// is refused: two readings of one response must not be possible.
std::int32_t contentLengthValue(const char* text) {
    // The blanks are cut here because headerNumber refuses them: " 12 " is read as 12, while "12,
    // 12" fails at the comma.
    std::string_view value(text);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    return headerNumber(value, 10, "Content-length", text, "Content-Length");
}

// A token of RFC 9110 (a chunk extension's name or value).
bool tokenChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

// The chunk extensions after a chunk size (RFC 9112): each blanks, ";", blanks, a name, and
// optionally blanks, "=", blanks and a token or a quoted string. True when the text is that
// and no more.
bool chunkExtensions(const char* p) {
    auto blanks = [&p] {
        while (*p == ' ' || *p == '\t')
            ++p;
    };
    auto token = [&p] {
        const char* start = p;
        while (tokenChar(*p))
            ++p;
        return p != start;
    };
    for (;;) {
        if (!*p)
            return true;
        // Blanks only before the ";": "5 " is no chunk size.
        blanks();
        // At the end of the text this steps past the NUL, which does no harm since the function
        // returns at once.
        if (*p++ != ';')
            return false;
        blanks();
        if (!token())
            return false;
        const char* afterName = p;
        blanks();
        // An extension without a value. Going back to the end of the name leaves the blanks to the
        // next round, where they need a ";" after them: "5;a ;b" passes, "5;a " does not.
        if (*p != '=') {
            p = afterName;
            continue;
        }
        ++p;
        blanks();
        if (*p == '"') {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string. The text ending before the closing quote is a refusal.
            for (++p; *p != '"'; ++p) {
                if (!*p)
                    return false;
                if (*p == '\\' && !*++p)
                    return false;
            }
            ++p;
        } else if (!token()) {
            return false;
        }
    }
}

// A chunk-size line: hexadecimal digits, then chunk extensions or nothing. A blank in front,
// a sign or any other character after the digits is refused, as is a size beyond the largest.
std::int32_t chunkSizeValue(const char* line) {
    // The size ends at the first ";" or blank: "1a;x=1" gives the digits "1a", that is 26. A blank
    // in front leaves no digits at all, which headerNumber refuses.
    const char* end = line;
    while (*end && *end != ';' && *end != ' ' && *end != '\t')
        ++end;
    std::int32_t size = headerNumber(std::string_view(line, std::size_t(end - line)), 16,
                                     "chunk size", line, "chunk size");
    if (!chunkExtensions(end)) {
        responseTracer()->trace(httpTraceUp(), TRACE_WARN, "unreadable chunk size: '%s'", line);
        ci_raise<CORBA_COMM_FAILURE>(CiTransportMinor::BAD_HTTP_REPLY, COMPLETED_NO);
    }
    return size;
}

// The header's comma-separated tokens contain the word (without regard to case).
bool hasToken(const char* value, const char* word) {
    std::size_t length = std::strlen(word);
    const char* p = value;
    while (*p) {
        while (*p == ' ' || *p == '\t' || *p == ',')
            ++p;
        const char* start = p;
        while (*p && *p != ',')
            ++p;
        const char* end = p;
        while (end > start && (end[-1] == ' ' || end[-1] == '\t'))
            --end;
        // The token has to match in full length: in "keep-alive, Close" the word "close" is found,
        // in "closed" it is not.
        if (std::size_t(end - start) == length && ::strncasecmp(start, word, length) == 0)
            return true;
    }
    return false;
}

const char* skipBlanks(const char* text) {
    while (*text == ' ' || *text == '\t')
        ++text;
    return text;
}

// Header lines whose values are secrets are traced with their length only.
void traceLine(const char* line) {
    // Tested first so that the name comparisons are skipped when nothing would be traced.
    if (!responseTracer()->enabled(httpTraceUp(), TRACE_DBG_HI))
        return;
    // Names are compared from the start of the line, so "Cookie:" does not cover "Set-Cookie:" and
    // each needs its own entry. A new header with a secret value has to be added here.
    static const char* const SECRET[] = {
        "Set-Cookie:", "QEL-Authenticate:", "Cookie:", "Authorization:", "QEL-Authorization:"};
    for (const char* name : SECRET) {
        if (HttpResponse::header_is(name, line)) {
            responseTracer()->trace(httpTraceUp(), TRACE_DBG_HI, "%.*s <%zu bytes>",
                                    static_cast<int>(std::strlen(name)), line,
                                    std::strlen(line) - std::strlen(name));
            return;
        }
    }
    responseTracer()->trace(httpTraceUp(), TRACE_DBG_HI, "%s", line);
}

} // namespace

// Returns the line's length without its CR LF or single LF, or -1 with the read position put back
// when no LF has arrived. The count goes on beyond the buffer while the text is cut to size - 1
// characters, so a result of size or more tells the caller that the line did not fit.
std::int32_t HttpResponse::read_line(IoMsg* msg, char* buffer, std::int32_t size) {
    std::uint32_t start = msg->position();
    std::int32_t count = 0;
    buffer[0] = '\0';
    auto keep = [&](unsigned char c) {
        if (count < size - 1)
            buffer[count] = static_cast<char>(c);
        // The count stops at the largest value instead of overflowing.
        if (count < 0x7FFFFFFF)
            ++count;
    };
    // A CR is the line's end only with the LF right after it; any other stays in the line.
    bool cr = false;
    unsigned char c;
    while (msg->read(&c, 1) == 1) {
        if (c == '\n') {
            buffer[count < size - 1 ? count : size - 1] = '\0';
            return count;
        }
        // The CR held back from the previous round was not followed by LF, so it belongs to the
        // text: "4\r04" is kept as four characters.
        if (cr)
            keep('\r');
        cr = c == '\r';
        if (!cr)
            keep(c);
    }
    msg->seek(start);
    buffer[count < size - 1 ? count : size - 1] = '\0';
    return -1;
}

// Returns the length, -1 for an incomplete line or -2 with fault set. The longest line that fits
// is size - 1 characters plus CR LF, size + 1 bytes; with a size of 1024, more than 1025 waiting
// bytes without an LF can no longer become a valid line. The searches for NUL and CR come after
// the length test because they read n bytes of the buffer.
std::int32_t HttpResponse::header_line(IoMsg* msg, char* buffer, std::int32_t size,
                                       std::uint32_t base, std::uint32_t maxHeader,
                                       LineFault& fault) {
    fault = LineFault::NONE;
    std::uint32_t start = msg->position();
    std::int32_t n = read_line(msg, buffer, size);
    // A line that cannot fit the buffer, or a header over its limit, is refused whether it is
    // complete or not, so that it is neither met again nor waited for.
    if (n >= size || (n < 0 && msg->size() - start > std::uint32_t(size) + 1))
        fault = LineFault::LINE_TOO_LONG;
    else if ((n >= 0 && msg->position() - base > maxHeader) ||
             (n < 0 && msg->size() - base > maxHeader + std::uint32_t(size) + 1))
        fault = LineFault::HEADER_TOO_LONG;
    // A NUL would end the line early for every reader after this one: "404\0X" read as 404.
    else if (n > 0 && std::memchr(buffer, '\0', std::size_t(n)))
        fault = LineFault::NUL;
    // A CR that does not end the line would be dropped by one reader and kept by another:
    // "4\r04" is no 404.
    else if (n > 0 && std::memchr(buffer, '\r', std::size_t(n)))
        fault = LineFault::BARE_CR;
    return fault == LineFault::NONE ? n : -2;
}

// Compares only the beginning of the line, so name should include its colon. A line shorter than
// the name ends the comparison at its NUL.
bool HttpResponse::header_is(const char* name, const char* line) {
    return ::strncasecmp(name, line, std::strlen(name)) == 0;
}

// Tells whether the request may have been carried out: 404 gives COMPLETED_NO, 500 gives
// COMPLETED_MAYBE. A 408 counts as a plain refusal only when the connection closes with it.
std::uint32_t HttpResponse::completion_after_status(std::uint16_t status, bool closes) {
    if (status == 408 && !closes)
        return COMPLETED_MAYBE;
    return status >= 300 && status <= 499 ? COMPLETED_NO : COMPLETED_MAYBE;
}

// Reads "HTTP/1.1 200 OK" as 1, 1 and 200. The tests run from left to right and stop at the first
// mismatch, so a short line is not read beyond its NUL. When only the status code is unreadable,
// major and minor have already been set.
bool HttpResponse::read_status_line(const char* line, int& major, int& minor, int& status) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const char* p = line;
    if (std::strncmp(p, "HTTP/", 5) != 0 || !digit(p[5]) || p[6] != '.' || !digit(p[7]) ||
        !blank(p[8]))
        return false;
    major = p[5] - '0';
    minor = p[7] - '0';
    p += 8;
    while (blank(*p))
        ++p;
    // The code is exactly three digits followed by a blank or the end: "2000" is refused.
    if (!digit(p[0]) || !digit(p[1]) || !digit(p[2]) || (p[3] && !blank(p[3])))
        return false;
    status = (p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0');
    return true;
}

// Gives the announced timeout in milliseconds, or -1 when there is none that can be read:
// "timeout=5, max=100" gives 5000. The first parameter named timeout decides, even when its number
// is unreadable.
std::int64_t HttpResponse::keep_alive_timeout_ms(const char* value) {
    std::string_view rest(value ? value : "");
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        std::string_view parameter = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        auto trim = [](std::string_view text) {
            while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
                text.remove_prefix(1);
            while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
                text.remove_suffix(1);
            return text;
        };
        const std::size_t equals = parameter.find('=');
        if (equals == std::string_view::npos)
            continue;
        std::string_view name = trim(parameter.substr(0, equals));
        std::string_view number = trim(parameter.substr(equals + 1));
        // The view has no NUL of its own, so the length is checked before seven characters are
        // compared.
        if (name.size() != 7 || ::strncasecmp(name.data(), "timeout", 7) != 0)
            continue;
        if (number.size() >= 2 && number.front() == '"' && number.back() == '"')
            number = number.substr(1, number.size() - 2);
        constexpr std::uint64_t DAY = 86400;
        std::uint64_t seconds = 0;
        if (NumberText::read_unsigned(number, 10, DAY, seconds))
            return static_cast<std::int64_t>(seconds) * 1000;
        const bool digitsOnly =
            !number.empty() &&
            std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
        // A number over a day is cut to one day, so "timeout=100000" gives 86400000.
        return digitsOnly ? std::int64_t(DAY) * 1000 : -1;
    }
    return -1;
}

// Returns the bytes of header and body together, or -1 while that cannot be told yet. A
// header_length of 0 means that the header has not been read; once it is set, later calls skip the
// parsing.
std::int32_t HttpResponse::message_length(IoMsg* msg) {
    if (header_length == 0 && !parse_header(msg))
        return -1;
    if (until_close && body_length < 0) {
        // The body's GIOP header tells its size.
        const std::uint32_t at = static_cast<std::uint32_t>(header_length);
        if (msg->size() < at + 12)
            return -1;
        const unsigned char* h = msg->contiguous(at, 12);
        if (!h || std::memcmp(h, "GIOP", 4) != 0)
            refuse("response without length whose body is no GIOP message%s", "");
        // GIOP 1.0 has a byte-order boolean in octet 6; later minor versions have flags there,
        // with the byte order in the lowest bit.
        bool little = h[5] == 0 ? h[6] != 0 : (h[6] & 1) != 0;
        std::uint32_t size = little ? std::uint32_t(h[8]) | std::uint32_t(h[9]) << 8 |
                                          std::uint32_t(h[10]) << 16 | std::uint32_t(h[11]) << 24
                                    : std::uint32_t(h[11]) | std::uint32_t(h[10]) << 8 |
                                          std::uint32_t(h[9]) << 16 | std::uint32_t(h[8]) << 24;
        // The size field does not count the 12 header bytes. They are subtracted from the limit
        // first, so that adding them below stays within MAX_LENGTH: a size of 32 gives a body of
        // 44.
        if (size > std::uint32_t(MAX_LENGTH) - 12)
            refuse("GIOP size of a response without length too large%s", "");
        body_length = static_cast<std::int32_t>(size + 12);
    }
    return header_length + body_length;
}

// Returns 1 when the header is complete and 0 when more bytes are needed. Every attempt starts at
// 0, since an incomplete one leaves its read position in the middle of the header.
int HttpResponse::parse_header(IoMsg* msg) {
    msg->seek(0);
    return chunked ? parse_chunk_header(msg) : parse_non_chunk_header(msg);
}

// Reads the status line and the header lines up to the empty line. The lengths and the status are
// set only there, so an attempt that ends early leaves header_length at 0 and the next call reads
// everything again.
int HttpResponse::parse_non_chunk_header(IoMsg* msg) {
    IoTraceCall call(httpTraceUp(), this, "HttpResponse::parse_non_chunk_header");
    char line[LINE_SIZE];
    if (headerLine(msg, line) < 0) {
        call.leave(" : no complete HTTP version header / status line");
        return 0;
    }
    int major = 0, minor = 0, code = 0;
    if (!read_status_line(line, major, minor, code))
        refuse("unexpected status line: '%s'", line);
    responseTracer()->trace(httpTraceUp(), TRACE_DBG_HI, "%s", line);

    bool hasLength = false, isChunked = false, authRefused = false;
    bool closes = false, keepAlive = false;
    std::int32_t contentLength = 0;
    // Reset at each attempt, so that values of an earlier response or an incomplete attempt do not
    // carry over.
    close_after = false;
    until_close = false;
    keep_alive_ms = -1;
    for (;;) {
        // Remembers where the line starts, because the chunk parser needs to read the empty line
        // again.
        std::uint32_t before = msg->position();
        std::int32_t n = headerLine(msg, line);
        if (n < 0) {
            call.leave(" : not an entire header");
            return 0;
        }
        if (n == 0) {
            // Raised only at the end of the header, when any QEL-Authenticate line has already
            // been stored, whatever its place among the lines.
            if (authRefused) {
                responseTracer()->trace(
                    httpTraceUp(), TRACE_ERROR,
                    "HttpResponse::parse_non_chunk_header: qelweb authentication "
                    "failure");
                ci_raise<CORBA_NO_PERMISSION>(0, COMPLETED_NO);
            }
            status = static_cast<std::uint16_t>(code);
            // HTTP/1.0 keeps the connection only when asked to.
            bool oldVersion = major < 1 || (major == 1 && minor == 0);
            close_after = closes || (oldVersion && !keepAlive);
            // Chunking takes precedence over a Content-Length. Back at the empty line, the first
            // chunk looks like the later ones, which begin with the line end after the previous
            // chunk's data. If the size line has not arrived, chunked stays as it was and the
            // whole header is parsed again.
            if (isChunked) {
                msg->seek(before);
                return parse_chunk_header(msg);
            }
            header_length = static_cast<std::int32_t>(msg->position());
            body_length = hasLength ? contentLength : 0;
            // Statuses below 200, 204 and 304 have no body, so for them a length that is not given
            // means 0 and the connection can stay.
            if (!hasLength && code >= 200 && code != 204 && code != 304) {
                // The body ends with the connection.
                close_after = true;
                // Here the length is still needed: -1 makes message_length take it from the GIOP
                // header. In the other cases the body counts as 0 bytes.
                if (code == 200 && reply_expected) {
                    until_close = true;
                    body_length = -1;
                }
            }
            in_chunk = 0;
            chunked = 0;
            return 1;
        }
        traceLine(line);
        if (header_is("Transfer-Encoding:", line)) {
            const char* value = std::strchr(line, ':') + 1;
            if (*value && ::strcasecmp(value + 1, "chunked") == 0) {
                responseTracer()->trace(httpTraceUp(), TRACE_DBG_HI, "chunking");
                isChunked = true;
            }
        } else if (header_is("Content-length:", line)) {
            std::int32_t value = contentLengthValue(line + std::strlen("Content-length:"));
            // Two different lengths leave the response's end in doubt.
            if (hasLength && value != contentLength)
                refuse("two different Content-Length headers%s", "");
            contentLength = value;
            hasLength = true;
        } else if (header_is("Connection:", line)) {
            const char* value = line + std::strlen("Connection:");
            // Both flags add up over several Connection lines, so a later line cannot take back a
            // "close".
            closes = closes || hasToken(value, "close");
            keepAlive = keepAlive || hasToken(value, "keep-alive");
        } else if (header_is("Keep-Alive:", line)) {
            const std::int64_t ms = keep_alive_timeout_ms(line + std::strlen("Keep-Alive:"));
            // Of two announcements the shorter holds.
            if (ms >= 0 && (keep_alive_ms < 0 || ms < keep_alive_ms))
                keep_alive_ms = ms;
        } else if (header_is("Content-type:", line)) {
            const char* value = skipBlanks(line + std::strlen("Content-type:"));
            if (std::strncmp(value, "application/x-http-giop", 23) == 0) {
            } else if (std::strncmp(value, "application/x-qelweb-auth", 25) == 0) {
                authRefused = true;
            }
        } else if (header_is("QEL-Authenticate:", line)) {
            // An undecodable value raises COMM_FAILURE from base64_decode, so nothing is stored
            // for it.
            std::string info = base64_decode(skipBlanks(line + std::strlen("QEL-Authenticate:")));
            CiTransportConfig::qel_set_value("", "Authentication-Info", info.c_str());
        } else if (header_is("Set-Cookie:", line)) {
            CiTransportConfig::qel_set_value("", "Cookie-In",
                                             skipBlanks(line + std::strlen("Set-Cookie:")));
        }
    }
}

// Reads one empty line and the chunk-size line after it: "\r\n1A\r\n" gives a header_length of 6
// and a body_length of 26. The fields are set only when all lines needed are there, so a return of
// 0 changes nothing.
int HttpResponse::parse_chunk_header(IoMsg* msg) {
    IoTraceCall call(httpTraceUp(), this, "HttpResponse::parse_chunk_header");
    char line[LINE_SIZE];
    std::int32_t n = headerLine(msg, line);
    if (n < 0)
        return 0;
    if (n != 0)
        refuse("missing empty line before chunked header%s", "");
    if (headerLine(msg, line) < 0)
        return 0;
    std::int32_t size = chunkSizeValue(line);
    if (size != 0) {
        header_length = static_cast<std::int32_t>(msg->position());
        body_length = size;
        in_chunk = 1;
        // Leaves the flag for the next piece, which parse_header then reads as another chunk.
        chunked = 1;
        return 1;
    }
    // The last chunk: trailer fields, each a header line, up to the empty line.
    for (;;) {
        n = headerLine(msg, line);
        if (n < 0)
            return 0;
        if (n == 0)
            break;
        if (!std::strchr(line, ':'))
            refuse("unreadable trailer field: '%s'", line);
        traceLine(line);
    }
    header_length = static_cast<std::int32_t>(msg->position());
    body_length = 0;
    in_chunk = 1;
    // The chunked body ends here, so the next piece is read as a new status line. in_chunk stays 1
    // because this piece is still part of the chunked response.
    chunked = 0;
    return 1;
}
