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

bool NumberText::read_signed(std::string_view text, std::int64_t min, std::int64_t max,
                             std::int64_t& value) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    std::uint64_t magnitude = 0;
    const std::uint64_t limit = negative ? (min < 0 ? std::uint64_t(-(min + 1)) + 1 : 0)
                                         : (max > 0 ? std::uint64_t(max) : 0);
    if (!read_unsigned(text, 10, limit, magnitude))
        return false;
    const std::int64_t result = negative ? (magnitude == 0 ? 0 : -std::int64_t(magnitude - 1) - 1)
                                         : std::int64_t(magnitude);
    if (result < min || result > max)
        return false;
    value = result;
    return true;
}
