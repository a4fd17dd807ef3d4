// An EZAG file as the import reads it: cut into records of 700 or 702 characters (the first
// byte of the input chooses), each asked every question.

#include "ImportFuzzRecords.h"
#include "ImportLayout.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const int32_t length = (data[0] & 1) ? 702 : 700;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const ImportLayout::Records cut = ImportLayout::CutFixedRecords(bytes, length);
    for (const QByteArray& record : cut.records)
        importfuzz::askEverything(ImportLayout::LayoutEZAG, record);
    // A short record reads as empty fields, never past its end.
    importfuzz::askEverything(ImportLayout::LayoutEZAG, bytes.left(length));
    return 0;
}
