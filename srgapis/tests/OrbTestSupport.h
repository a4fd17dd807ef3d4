/*
 * Turns byte vectors and hex text into message buffers and back, and checks that a statement
 * raises one particular CORBA system exception, so that tests can compare encoded data byte by
 * byte.
 */
#pragma once

#include "BcBaseMemory.h"
#include "CORBA_Exception.h"
#include "IoDataMsg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orbtest {

using Bytes = std::vector<unsigned char>;

inline std::unique_ptr<IoDataMsg> message(const Bytes& bytes = {}) {
    return std::make_unique<IoDataMsg>(bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                                       BcBaseMemory::instance());
}

inline Bytes content(IoMsg& msg) {
    const unsigned char* data = msg.data();
    return Bytes(data, data + msg.size());
}

inline Bytes hex(const std::string& text) {
    Bytes out;
    std::string digits;
    for (char c : text)
        if (c != ' ')
            digits += c;
    // Digits are taken in pairs once the blanks are gone: "0A 1F" gives the two bytes 10 and 31,
    // and a last digit without a partner is dropped.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return out;
}

// Runs the statement and checks the system exception class, minor code and completion it
// raises.
template <class E, class F>
void expectSystem(F&& statement, std::uint32_t minor, std::uint32_t completed = COMPLETED_NO) {
    // A different CORBA exception is reported by its repository id; anything outside that
    // hierarchy leaves the helper and ends the test.
    try {
        statement();
        ADD_FAILURE() << "no exception, expected " << E::_static_rep_id();
    } catch (const E& e) {
        EXPECT_EQ(e.minor(), minor) << std::hex << e.minor();
        EXPECT_EQ(e.completed(), completed);
    } catch (const CORBA_Exception& e) {
        ADD_FAILURE() << "raised " << e._rep_id() << ", expected " << E::_static_rep_id();
    }
}

} // namespace orbtest
