#include "HttpResponse.h"

#include "CORBA_Exception.h"
#include "CiTransportConfig.h"
#include "HttpBase64.h"
#include "IoMsg.h"
#include "IoTraceGroups.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

BcTracer* responseTracer() {
    return BcTracer::global();
}

[[noreturn]] void refuse(const char* format, const char* text = nullptr) {
    responseTracer()->trace(httpTraceUp(), TRACE_WARN, format, text);
    ci_raise<CORBA_COMM_FAILURE>(CiTransportMinor::BAD_HTTP_REPLY, COMPLETED_NO);
}

// One header line: its length, or -1 while it is incomplete. A line that cannot fit the
// buffer is refused, complete or not, so that it is neither met again nor waited for.
std::int32_t headerLine(IoMsg* msg, char* buffer) {
    std::uint32_t start = msg->position();
    std::int32_t n = HttpResponse::read_line(msg, buffer, HttpResponse::LINE_SIZE);
    if (n >= HttpResponse::LINE_SIZE ||
        (n < 0 && msg->size() - start > std::uint32_t(HttpResponse::LINE_SIZE) + 1))
        refuse("HTTP header line longer than %s characters", "1023");
    if (n >= 0 && msg->position() > std::uint32_t(HttpResponse::MAX_HEADER))
        refuse("HTTP header longer than %s bytes", "65536");
    // A NUL would end the line early for every reader after this one: "404\0X" read as 404.
    if (n > 0 && std::memchr(buffer, '\0', std::size_t(n)))
        refuse("HTTP header line with a NUL byte%s", "");
    return n;
}

// A number at the start of text (white space skipped); no digits give 0. A signed number or
// one beyond the largest length is refused.
std::int32_t lengthValue(const char* text, int base, const char* what) {
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text == '-' && std::isxdigit(static_cast<unsigned char>(text[1])))
        refuse("negative %s", what);
    if (*text == '+')
        refuse("signed %s", what);
    std::int64_t value = 0;
    for (; *text; ++text) {
        int digit;
        char c = *text;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        value = value * base + digit;
        if (value > HttpResponse::MAX_LENGTH)
            refuse("%s too large", what);
    }
    return static_cast<std::int32_t>(value);
}

// A Content-Length value: digits only, blanks around them. A sign, a list or anything else
// is refused: two readings of one response must not be possible.
std::int32_t contentLengthValue(const char* text) {
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text == '-')
        refuse("negative %s", "Content-length");
    const char* end = text;
    std::int64_t value = 0;
    while (*end >= '0' && *end <= '9') {
        value = value * 10 + (*end - '0');
        if (value > HttpResponse::MAX_LENGTH)
            refuse("%s too large", "Content-length");
        ++end;
    }
    const char* rest = end;
    while (*rest == ' ' || *rest == '\t')
        ++rest;
    if (end == text || *rest)
        refuse("unreadable Content-Length: '%s'", text);
    return static_cast<std::int32_t>(value);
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
    if (!responseTracer()->enabled(httpTraceUp(), TRACE_DBG_HI))
        return;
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

std::int32_t HttpResponse::read_line(IoMsg* msg, char* buffer, std::int32_t size) {
    std::uint32_t start = msg->position();
    std::int32_t count = 0;
    buffer[0] = '\0';
    unsigned char c;
    while (msg->read(&c, 1) == 1) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            buffer[count < size - 1 ? count : size - 1] = '\0';
            return count;
        }
        if (count < size - 1)
            buffer[count] = static_cast<char>(c);
        if (count < 0x7FFFFFFF)
            ++count;
    }
    msg->seek(start);
    buffer[count < size - 1 ? count : size - 1] = '\0';
    return -1;
}

bool HttpResponse::header_is(const char* name, const char* line) {
    return ::strncasecmp(name, line, std::strlen(name)) == 0;
}

std::uint32_t HttpResponse::completion_after_status(std::uint16_t status) {
    return status >= 300 && status <= 499 ? COMPLETED_NO : COMPLETED_MAYBE;
}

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
    if (!digit(p[0]) || !digit(p[1]) || !digit(p[2]) || (p[3] && !blank(p[3])))
        return false;
    status = (p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0');
    return true;
}

std::int32_t HttpResponse::message_length(IoMsg* msg) {
    try {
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
            bool little = h[5] == 0 ? h[6] != 0 : (h[6] & 1) != 0;
            std::uint32_t size = little
                                     ? std::uint32_t(h[8]) | std::uint32_t(h[9]) << 8 |
                                           std::uint32_t(h[10]) << 16 | std::uint32_t(h[11]) << 24
                                     : std::uint32_t(h[11]) | std::uint32_t(h[10]) << 8 |
                                           std::uint32_t(h[9]) << 16 | std::uint32_t(h[8]) << 24;
            if (size > std::uint32_t(MAX_LENGTH) - 12)
                refuse("GIOP size of a response without length too large%s", "");
            body_length = static_cast<std::int32_t>(size + 12);
        }
    } catch (...) {
        IoMsg::delete_unreferenced(msg);
        throw;
    }
    return header_length + body_length;
}

int HttpResponse::parse_header(IoMsg* msg) {
    msg->seek(0);
    return chunked ? parse_chunk_header(msg) : parse_non_chunk_header(msg);
}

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
    close_after = false;
    until_close = false;
    for (;;) {
        std::uint32_t before = msg->position();
        std::int32_t n = headerLine(msg, line);
        if (n < 0) {
            call.leave(" : not an entire header");
            return 0;
        }
        if (n == 0) {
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
            if (isChunked) {
                msg->seek(before);
                return parse_chunk_header(msg);
            }
            header_length = static_cast<std::int32_t>(msg->position());
            body_length = hasLength ? contentLength : 0;
            if (!hasLength && code >= 200 && code != 204 && code != 304) {
                // The body ends with the connection.
                close_after = true;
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
            closes = closes || hasToken(value, "close");
            keepAlive = keepAlive || hasToken(value, "keep-alive");
        } else if (header_is("Content-type:", line)) {
            const char* value = skipBlanks(line + std::strlen("Content-type:"));
            if (std::strncmp(value, "application/x-http-giop", 23) == 0) {
            } else if (std::strncmp(value, "application/x-qelweb-auth", 25) == 0) {
                authRefused = true;
            }
        } else if (header_is("QEL-Authenticate:", line)) {
            std::string info = base64_decode(skipBlanks(line + std::strlen("QEL-Authenticate:")));
            CiTransportConfig::qel_set_value("", "Authentication-Info", info.c_str());
        } else if (header_is("Set-Cookie:", line)) {
            CiTransportConfig::qel_set_value("", "Cookie-In",
                                             skipBlanks(line + std::strlen("Set-Cookie:")));
        }
    }
}

int HttpResponse::parse_chunk_header(IoMsg* msg) {
    IoTraceCall call(httpTraceUp(), this, "HttpResponse::parse_chunk_header");
    char line[LINE_SIZE];
    std::int32_t n = headerLine(msg, line);
    if (n < 0)
        return 0;
    if (n != 0)
        refuse("missing empty line before chunked header");
    if (headerLine(msg, line) < 0)
        return 0;
    std::int32_t size = lengthValue(line, 16, "chunk size");
    if (size != 0) {
        header_length = static_cast<std::int32_t>(msg->position());
        body_length = size;
        in_chunk = 1;
        chunked = 1;
        return 1;
    }
    n = headerLine(msg, line);
    if (n < 0)
        return 0;
    if (n != 0)
        refuse("missing empty line after last chunk");
    header_length = static_cast<std::int32_t>(msg->position());
    body_length = 0;
    in_chunk = 1;
    chunked = 0;
    return 1;
}
