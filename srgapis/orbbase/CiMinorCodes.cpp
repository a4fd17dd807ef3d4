/*
 * Converts minor codes of CORBA system exceptions between a legacy and a vendor numbering by means
 * of range tables. Both functions look for the last pair whose start is not above the code, then
 * shift the code by the distance between that pair's two starts. The tables must rise in both
 * columns, because each scan stops at the first greater start.
 */
#include "CiMinorCodes.h"

// The code must be a legacy one: a vendor code is above the legacy starts too and would be shifted
// by the last pair. A code below the first start, or one given with a null or empty table, comes
// back unchanged.
std::uint32_t ci_minor_from_legacy(std::uint32_t code, const CiMinorRange* table) {
    if (!table || table[0].legacy == 0 || code < table[0].legacy)
        return code;
    const CiMinorRange* pair = table;
    // Looking ahead at pair[1] keeps pair off the end marker, so the last range has no upper
    // bound.
    while (pair[1].legacy != 0 && pair[1].legacy <= code)
        ++pair;
    // With CORBA_INTERNAL, 0x412 lies in the range from 0x410 and gives 0x412 - 0x410 + 0x51450011
    // = 0x51450013.
    return code - pair->legacy + pair->vendor;
}

std::uint32_t ci_minor_to_legacy(std::uint32_t code, const CiMinorRange* table) {
    if (!table || table[0].legacy == 0 || code < table[0].vendor)
        return code;
    const CiMinorRange* pair = table;
    // A legacy start of 0 still marks the end, while the comparison goes by vendor starts:
    // 0x51450013 in CORBA_INTERNAL stops at 0x51450011 and gives 0x412 again.
    while (pair[1].legacy != 0 && pair[1].vendor <= code)
        ++pair;
    return code - pair->vendor + pair->legacy;
}

namespace CiLegacyMinors {
const CiMinorRange CORBA_UNKNOWN[] = {{0x400, 0x51450001}, {0, 0}};
const CiMinorRange CORBA_BAD_PARAM[] = {
    {0xD2, 0x51450001},  {0xD9, 0x51450003},   {0x191, 0x51450004},
    {0x1F5, 0x51450017}, {0x401, 0x51450018},  {0x801, 0x51450030},
    {0xC01, 0x51450031}, {0x280A, 0x51450032}, {0, 0}};
const CiMinorRange CORBA_NO_MEMORY[] = {{0x1, 0x51450065}, {0, 0}};
const CiMinorRange CORBA_IMP_LIMIT[] = {{0x401, 0x51450001}, {0x801, 0x51450005}, {0, 0}};
const CiMinorRange CORBA_COMM_FAILURE[] = {{0x400, 0x51450001}, {0, 0}};
const CiMinorRange CORBA_INV_OBJREF[] = {{0x401, 0x51450001}, {0xC01, 0x5145000B}, {0, 0}};
const CiMinorRange CORBA_NO_PERMISSION[] = {{0x400, 0x51450001}, {0x801, 0x51450006}, {0, 0}};
const CiMinorRange CORBA_INTERNAL[] = {
    {0x1F4, 0x51450001},  {0x400, 0x51450002},  {0x410, 0x51450011},  {0x44C, 0x51450030},
    {0x801, 0x51450095},  {0x834, 0x51450097},  {0xC01, 0x514500FB},  {0x1801, 0x514500FD},
    {0x1820, 0x51450109}, {0x1840, 0x5145010D}, {0xC000, 0x51450FA0}, {0, 0}};
const CiMinorRange CORBA_MARSHAL[] = {{0x401, 0x51450001}, {0, 0}};
const CiMinorRange CORBA_INITIALIZE[] = {
    {0xD7, 0x51450001}, {0x1A4, 0x51450002}, {0x400, 0x51450003}, {0xC01, 0x51450010}, {0, 0}};
const CiMinorRange CORBA_NO_IMPLEMENT[] = {{0xCB, 0x51450001},   {0xD8, 0x51450005},
                                           {0x12D, 0x51450006},  {0x400, 0x51450007},
                                           {0x2401, 0x5145000D}, {0, 0}};
// Without a range before the end pair, codes of this class pass unchanged in both directions.
const CiMinorRange CORBA_BAD_TYPECODE[] = {{0, 0}};
const CiMinorRange CORBA_BAD_OPERATION[] = {{0x400, 0x51450001}, {0, 0}};
const CiMinorRange CORBA_NO_RESOURCES[] = {{0x401, 0x51450001}, {0x801, 0x5145000A}, {0, 0}};
const CiMinorRange CORBA_NO_RESPONSE[] = {{0x400, 0x51450001}, {0x801, 0x51450002}, {0, 0}};
const CiMinorRange CORBA_PERSIST_STORE[] = {{0, 0}};
const CiMinorRange CORBA_BAD_INV_ORDER[] = {{0x400, 0x51450001}, {0, 0}};
const CiMinorRange CORBA_TRANSIENT[] = {{0x801, 0x51450001}, {0, 0}};
const CiMinorRange CORBA_FREE_MEM[] = {{0, 0}};
const CiMinorRange CORBA_INV_IDENT[] = {{0, 0}};
const CiMinorRange CORBA_INV_FLAG[] = {{0, 0}};
const CiMinorRange CORBA_INTF_REPOS[] = {{0, 0}};
const CiMinorRange CORBA_BAD_CONTEXT[] = {{0x400, 0x51450001}, {0x1001, 0x51450003}, {0, 0}};
const CiMinorRange CORBA_OBJ_ADAPTER[] = {
    {0x67, 0x51450001}, {0xC9, 0x51450007}, {0xCF, 0x51450009}, {0xD4, 0x5145000C}, {0, 0}};
const CiMinorRange CORBA_DATA_CONVERSION[] = {{0, 0}};
const CiMinorRange CORBA_OBJECT_NOT_EXIST[] = {{0, 0}};
const CiMinorRange CORBA_INVALID_NAME[] = {{0, 0}};
} // namespace CiLegacyMinors
