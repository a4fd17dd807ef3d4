/*
 * Checks the translation of minor codes from legacy to vendor form and back against fixed pairs,
 * each with the range table it belongs to. A code outside the ranges of its table comes back
 * unchanged, and the way back need not undo the way there, because ranges can share vendor codes.
 */
#include "CiMinorCodes.h"

#include <gtest/gtest.h>

TEST(MinorCodes, FromAndToLegacy) {
    using namespace CiLegacyMinors;
    // Inside a range the distance from its start is kept: 0xFFFF lies 0x3FFF above 0xC000, and
    // 0x51454F9F lies 0x3FFF above 0x51450FA0. 0x1F3, one below the code that maps to 0x51450001,
    // stays as it is.
    struct Case {
        const char* name;
        const CiMinorRange* table;
        std::uint32_t legacy;
        std::uint32_t vendor;
    } fromLegacy[] = {
        {"INTERNAL", CORBA_INTERNAL, 0x500, 0x514500E4},
        {"INTERNAL", CORBA_INTERNAL, 0x1F3, 0x1F3},
        {"INTERNAL", CORBA_INTERNAL, 0xC000, 0x51450FA0},
        {"INTERNAL", CORBA_INTERNAL, 0xFFFF, 0x51454F9F},
        {"INTERNAL", CORBA_INTERNAL, 0x1F4, 0x51450001},
        {"UNKNOWN", CORBA_UNKNOWN, 0x400, 0x51450001},
        {"UNKNOWN", CORBA_UNKNOWN, 0x3FF, 0x3FF},
        {"BAD_PARAM", CORBA_BAD_PARAM, 0x280A, 0x51450032},
        {"BAD_PARAM", CORBA_BAD_PARAM, 0xD8, 0x51450007},
        {"OBJ_ADAPTER", CORBA_OBJ_ADAPTER, 0xD4, 0x5145000C},
        {"BAD_TYPECODE", CORBA_BAD_TYPECODE, 0x400, 0x400},
        {"INVALID_NAME", CORBA_INVALID_NAME, 0x51450001, 0x51450001},
    };
    for (const Case& c : fromLegacy)
        EXPECT_EQ(ci_minor_from_legacy(c.legacy, c.table), c.vendor)
            << c.name << " " << std::hex << c.legacy;

    struct Back {
        const CiMinorRange* table;
        std::uint32_t vendor;
        std::uint32_t legacy;
    } toLegacy[] = {
        {CORBA_UNKNOWN, 0x51450001, 0x400},
        {CORBA_INTERNAL, 0x51450FA0, 0xC000},
        {CORBA_INTERNAL, 0x51454F9F, 0xFFFF},
        {CORBA_INTERNAL, 0x51450030, 0x44C},
        // The INTERNAL ranges overlap in vendor codes: 0x514500E4 is the image of both
        // 0x500 and 0x881; the walk takes the last range starting at or below the code.
        {CORBA_INTERNAL, 0x514500E4, 0x881},
        {CORBA_INTERNAL, 0x1234, 0x1234}, // below the first vendor start
        {CORBA_COMM_FAILURE, 0x5145000F, 0x40E},
        {CORBA_BAD_TYPECODE, 0x51450001, 0x51450001},
    };
    for (const Back& c : toLegacy)
        EXPECT_EQ(ci_minor_to_legacy(c.vendor, c.table), c.legacy) << std::hex << c.vendor;
}
