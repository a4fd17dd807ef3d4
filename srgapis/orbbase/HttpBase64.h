#pragma once

#include <cstddef>
#include <string>

// Base64 with the standard alphabet and "=" padding, without line breaks.

// Bytes for the encoding of n bytes, the terminating NUL included.
std::size_t base64_encoded_size(std::size_t n);
// An upper bound of the bytes that n characters decode to.
std::size_t base64_decoded_size(std::size_t n);
// The bytes that the n characters of text decode to, judged by their padding.
std::size_t base64_decoded_length(const char* text, std::size_t n);
// 0, or -1 (nothing written) when the output is smaller than base64_encoded_size(n).
int base64_encode_block(const unsigned char* data, std::size_t n, char* output,
                        std::size_t outputSize);
// 0, or -1 on a length that is not a multiple of 4, a character outside the alphabet, "="
// anywhere but at the end of the last group, or too small an output.
int base64_decode_block(const char* text, std::size_t n, unsigned char* output,
                        std::size_t outputSize);
// Both raise COMM_FAILURE after the WARN trace "base64_encode failed" or "base64_decode
// failed". A null text counts as empty.
std::string base64_encode(const char* text);
std::string base64_encode(const std::string& bytes);
std::string base64_decode(const char* text);
