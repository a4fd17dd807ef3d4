/*
 * Refuses an index at or beyond the length, so an empty sequence refuses every index.
 */
#include "CiSequenceIndex.h"

#include "CORBA_Exception.h"

void ci_check_sequence_index(std::uint32_t index, std::uint32_t length) {
    if (index >= length)
        ci_throw(CORBA_BAD_PARAM(0x51450032, COMPLETED_NO));
}
