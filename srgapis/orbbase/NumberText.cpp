/*
 * Reads a whole text as an unsigned number up to a given limit, leaving the caller's value
 * untouched on failure.
 */
#include "NumberText.h"

int NumberText::digit(char c, int base) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool NumberText::read_unsigned(std::string_view text, int base, std::uint64_t max,
                               std::uint64_t& value) {
    if (text.empty() || (base != 10 && base != 16))
        return false;
    // With base 10 and max 255, "256" fails at its last digit, as 25 exceeds (255 - 6) / 10 = 24;
    // "255" passes.
    std::uint64_t result = 0;
    for (char c : text) {
        const int d = digit(c, base);
        if (d < 0)
            return false;
        // Checked before it is taken: the value never wraps around.
        if (result > (max - std::uint64_t(d)) / std::uint64_t(base))
            return false;
        result = result * std::uint64_t(base) + std::uint64_t(d);
    }
    value = result;
    return true;
}
