#include "CountTexts.h"

namespace CountTexts {

namespace {

// Text for many -> text for one, in the program's table.
constexpr struct {
    int16_t many;
    int16_t one;
} kSingular[] = {
    {1553, 22000},  // payments read
    {1560, 22001},  // payments to archive
    {1666, 22002},  // payments to export
    {21802, 22003}, // payments of which only some could be read
    {22126, 22004}, // payments a total record names
    {22175, 22005}, // payments after the last total record
    {22177, 22006}, // payments a total record counts
};

} // namespace

int16_t Number(int16_t vintNumber, int64_t count) {
    if (count != 1)
        return vintNumber;
    for (const auto& pair : kSingular)
        if (pair.many == vintNumber)
            return pair.one;
    return vintNumber;
}

} // namespace CountTexts
