/*
 * Converts octets to hexadecimal text and back in buffers the caller has sized: encoding fills 2 *
 * count characters, decoding writes one octet per pair.
 */
#include "CiHex.h"

int ci_hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void ci_hex_encode(const unsigned char* octets, std::uint32_t count, char* out) {
    static const char DIGITS[] = "0123456789abcdef";
    for (std::uint32_t i = 0; i < count; ++i) {
        out[2 * i] = DIGITS[octets[i] >> 4];
        out[2 * i + 1] = DIGITS[octets[i] & 0xF];
    }
}

bool ci_hex_decode(const char* text, unsigned char* out, std::uint32_t& count) {
    count = 0;
    std::uint32_t n = 0;
    for (const char* p = text; *p; p += 2) {
        int high = ci_hex_digit(p[0]);
        int low = ci_hex_digit(p[1]);
        // With an odd number of digits p[1] is the NUL, so this returns before p steps past it.
        if (high < 0 || low < 0) {
            count = 0;
            return false;
        }
        out[n++] = static_cast<unsigned char>(high << 4 | low);
    }
    count = n;
    return true;
}
