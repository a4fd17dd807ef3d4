// The start of a file to import as the layout detection sees it, and the cutting of the whole
// file into records. Every record a cut gives is whole: DTA records are runs of 128-character
// segments opened by segment 01, fixed-length records have the length the detection found.
// Read from a file a window at a time, the records are the same.

#include "ImportLayout.h"

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void sameFromFile(const QByteArray& bytes, int32_t length, const ImportLayout::Records& cut) {
    QByteArray copy = bytes;
    QBuffer file(&copy);
    file.open(QIODevice::ReadOnly);
    ImportLayout::RecordReader reader(file, length);
    QByteArray record;
    size_t n = 0;
    while (reader.Next(record)) {
        if (n >= cut.records.size() || cut.records[n] != record)
            fail("a record read from the file differs");
        ++n;
    }
    if (n != cut.records.size() || reader.Ok() != cut.ok || reader.ReadError())
        fail("the file reads otherwise than its bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ImportLayout::Detection found =
        ImportLayout::Detect(bytes.left(ImportLayout::DetectWindow));
    if (found.layout != ImportLayout::Detect(bytes).layout)
        fail("the detection reads past its window");
    switch (found.layout) {
    case ImportLayout::LayoutDTA: {
        const ImportLayout::Records cut = ImportLayout::CutDTARecords(bytes);
        qsizetype total = 0;
        for (const QByteArray& r : cut.records) {
            if (r.isEmpty() || r.size() % 128 != 0)
                fail("a DTA record is not made of whole segments");
            total += r.size();
        }
        if (total > bytes.size())
            fail("the records hold more than the file");
        sameFromFile(bytes, 0, cut);
        break;
    }
    case ImportLayout::LayoutEZAG:
    case ImportLayout::LayoutSAD:
    case ImportLayout::LayoutSAD128: {
        if (found.recordLength != 700 && found.recordLength != 702 && found.recordLength != 128)
            fail("a record length no layout has");
        const ImportLayout::Records cut = ImportLayout::CutFixedRecords(bytes, found.recordLength);
        for (const QByteArray& r : cut.records)
            if (r.size() != found.recordLength && !(found.recordLength == 702 && r.size() == 700))
                fail("a record of another length");
        sameFromFile(bytes, found.recordLength, cut);
        break;
    }
    default:
        if (found.recordLength != 0)
            fail("no layout but a record length");
        break;
    }
    const QByteArray repaired = ImportLayout::ConvertUmlauts(bytes);
    if (repaired.size() != bytes.size() || ImportLayout::FromFileText(bytes).size() != bytes.size())
        fail("a text changed its length");
    return 0;
}
