/*
 * Turns bytes into Base64 text and back, first at block level into a caller's buffer and then as
 * strings. The string functions size their buffer with the size functions, let the block functions
 * fill it and cut the result to its exact length; a -1 from a block function becomes a WARN trace
 * and COMM_FAILURE. Both directions share one alphabet, from which the decoding table is built.
 */
#include "HttpBase64.h"

#include "CORBA_Exception.h"
#include "IoTraceGroups.h"

#include <cstring>

namespace {

const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char PAD = '=';
const unsigned char NONE = 255;

// Maps a character to its 6-bit value by inverting ALPHABET. Everything else maps to NONE, "="
// included, so a pad inside a group is refused by the same test as a foreign character.
const unsigned char* decodingTable() {
    static const unsigned char* table = [] {
        // The array is static because the pointer to it outlives the lambda; the outer static
        // makes the filling happen once.
        static unsigned char values[256];
        std::memset(values, NONE, sizeof values);
        for (unsigned i = 0; i < 64; ++i)
            values[static_cast<unsigned char>(ALPHABET[i])] = static_cast<unsigned char>(i);
        return values;
    }();
    return table;
}

} // namespace

// Each started group of 3 bytes takes 4 characters, plus 1 for the NUL: 4 bytes give 6 / 3 * 4 + 1
// = 9.
std::size_t base64_encoded_size(std::size_t n) {
    return (n + 2) / 3 * 4 + 1;
}

std::size_t base64_decoded_size(std::size_t n) {
    return (n + 3) / 4 * 3;
}

std::size_t base64_decoded_length(const char* text, std::size_t n) {
    std::size_t length = (n + 3) / 4 * 3;
    // Each pad stands for one byte less: 8 characters ending in "==" give 6 - 2 = 4.
    if (n > 0 && text[n - 1] == PAD) {
        --length;
        if (n >= 2 && text[n - 2] == PAD)
            --length;
    }
    return length;
}

int base64_encode_block(const unsigned char* data, std::size_t n, char* output,
                        std::size_t outputSize) {
    if (outputSize < base64_encoded_size(n))
        return -1;
    char* out = output;
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        // Three bytes become one 24-bit number that is read as four 6-bit indexes: "Man" is
        // 0x4D616E, indexes 19, 22, 5 and 46, hence "TWFu".
        unsigned v = unsigned(data[i]) << 16 | unsigned(data[i + 1]) << 8 | data[i + 2];
        *out++ = ALPHABET[v >> 18 & 63];
        *out++ = ALPHABET[v >> 12 & 63];
        *out++ = ALPHABET[v >> 6 & 63];
        *out++ = ALPHABET[v & 63];
    }
    // One or two leftover bytes are filled up with zero bits, and pads replace the characters that
    // carry no data: "Ma" gives "TWE=", "M" gives "TQ==".
    if (n - i == 2) {
        unsigned v = unsigned(data[i]) << 16 | unsigned(data[i + 1]) << 8;
        *out++ = ALPHABET[v >> 18 & 63];
        *out++ = ALPHABET[v >> 12 & 63];
        *out++ = ALPHABET[v >> 6 & 63];
        *out++ = PAD;
    } else if (n - i == 1) {
        unsigned v = unsigned(data[i]) << 16;
        *out++ = ALPHABET[v >> 18 & 63];
        *out++ = ALPHABET[v >> 12 & 63];
        *out++ = PAD;
        *out++ = PAD;
    }
    *out = '\0';
    return 0;
}

// Groups are written as they are decoded, so after a -1 the output may already hold the groups
// before the bad one.
int base64_decode_block(const char* text, std::size_t n, unsigned char* output,
                        std::size_t outputSize) {
    if (n == 0)
        return 0;
    if (n % 4 != 0 || outputSize < base64_decoded_length(text, n))
        return -1;
    const unsigned char* table = decodingTable();
    auto value = [&](std::size_t i) { return table[static_cast<unsigned char>(text[i])]; };
    unsigned char* out = output;
    // The last group is kept out of the loop because a pad is allowed only there. The checks above
    // leave n at 4 or more, so this cannot wrap.
    std::size_t last = n - 4;
    for (std::size_t i = 0; i < last; i += 4) {
        unsigned char a = value(i), b = value(i + 1), c = value(i + 2), d = value(i + 3);
        if (a == NONE || b == NONE || c == NONE || d == NONE)
            return -1;
        *out++ = static_cast<unsigned char>(a << 2 | b >> 4);
        *out++ = static_cast<unsigned char>(b << 4 | c >> 2);
        *out++ = static_cast<unsigned char>(c << 6 | d);
    }
    unsigned char a = value(last), b = value(last + 1);
    if (a == NONE || b == NONE)
        return -1;
    char third = text[last + 2], fourth = text[last + 3];
    if (third == PAD) {
        // "x=" with a character after the pad would decode to fewer bytes than its length
        // promises: refused rather than guessed.
        if (fourth != PAD)
            return -1;
        *out++ = static_cast<unsigned char>(a << 2 | b >> 4);
        return 0;
    }
    unsigned char c = value(last + 2);
    if (c == NONE)
        return -1;
    *out++ = static_cast<unsigned char>(a << 2 | b >> 4);
    *out++ = static_cast<unsigned char>(b << 4 | c >> 2);
    if (fourth == PAD)
        return 0;
    unsigned char d = value(last + 3);
    if (d == NONE)
        return -1;
    *out++ = static_cast<unsigned char>(c << 6 | d);
    return 0;
}

std::string base64_encode(const std::string& bytes) {
    IoTraceCall call(httpTrace(), nullptr, "base64_encode");
    std::string out(base64_encoded_size(bytes.size()), '\0');
    if (base64_encode_block(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                            out.data(), out.size()) != 0) {
        call.tracer()->trace(httpTrace(), TRACE_WARN, "base64_encode failed");
        ci_raise<CORBA_COMM_FAILURE>(0, COMPLETED_NO);
    }
    // The block encoder ends its output with a NUL, which must not become part of the string.
    out.resize(out.size() - 1);
    return out;
}

std::string base64_encode(const char* text) {
    return base64_encode(std::string(text ? text : ""));
}

std::string base64_decode(const char* text) {
    IoTraceCall call(httpTrace(), nullptr, "base64_decode");
    // A null text gets length 0, and the block decoder returns on that before it reads the text.
    std::size_t n = text ? std::strlen(text) : 0;
    std::string out(base64_decoded_size(n) + 1, '\0');
    if (base64_decode_block(text, n, reinterpret_cast<unsigned char*>(out.data()), out.size()) !=
        0) {
        call.tracer()->trace(httpTrace(), TRACE_WARN, "base64_decode failed");
        // Only the gateway's reply headers are decoded.
        ci_raise<CORBA_COMM_FAILURE>(CiTransportMinor::BAD_HTTP_REPLY, COMPLETED_NO);
    }
    out.resize(n ? base64_decoded_length(text, n) : 0);
    return out;
}
