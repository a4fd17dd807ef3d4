#pragma once

#include <cstdint>

// Two lower-case hexadecimal digits per octet, high nibble first; no terminator is written.
void ci_hex_encode(const unsigned char* octets, std::uint32_t count, char* out);
// Digit pairs (either case) up to the text's NUL into out; count is the number of octets.
// At the first character that is no hexadecimal digit decoding stops with count 0.
// Returns false in that case.
bool ci_hex_decode(const char* text, unsigned char* out, std::uint32_t& count);
// The value of one hexadecimal digit, or -1.
int ci_hex_digit(char c);
