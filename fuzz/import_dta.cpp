// A DTA file as the import reads it: cut into records, each asked every question.

#include "ImportFuzzRecords.h"
#include "ImportLayout.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ImportLayout::Records cut = ImportLayout::CutDTARecords(bytes);
    for (const QByteArray& record : cut.records) {
        if (!record.startsWith("01") && &record != &cut.records.front())
            importfuzz::fail("a DTA record that does not begin with segment 01");
        importfuzz::askEverything(ImportLayout::LayoutDTA, record);
    }
    return 0;
}
