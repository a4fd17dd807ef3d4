#pragma once

#include <cstdint>

// Raises BAD_PARAM 0x51450032 unless index is below length.
void ci_check_sequence_index(std::uint32_t index, std::uint32_t length);
