#pragma once

#include <cstdint>
#include <string_view>

// The one reading of a number that comes from outside (a length or status in a reply, a chunk
// size, a port, an address octet, an error code in a refusal): the whole text is digits of its
// base and nothing else, no sign, blank or prefix, at least one digit, and the value lies in
// its range. Anything else is no number: a reader that stops at the first other character or
// wraps around would read another value than the one sent.
class NumberText {
public:
    // Digits of base 10 or 16 only; false when the text is anything else or its value is
    // above max.
    static bool read_unsigned(std::string_view text, int base, std::uint64_t max,
                              std::uint64_t& value);
    // A decimal digit, or a hexadecimal one for base 16.
    static int digit(char c, int base);
};
