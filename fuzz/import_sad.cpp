// A SAD file as the import reads it: records of 700 or 702 characters, or runs of 128-character
// segments that begin with segment "01" (the first byte of the input chooses), each asked every
// question, the SAD conversions included.

#include "ImportFuzzRecords.h"
#include "ImportLayout.h"

#include <cstdint>

namespace {

void askSAD(ImportLayout::Layout layout, const QByteArray& bytes) {
    importfuzz::askEverything(layout, bytes);
    ImportRecord record(layout, bytes);
    int16_t subType = 0;
    const int16_t kind = record.MapTransactionType(subType);
    if (record.IsSADForeign() != (kind == 4))
        importfuzz::fail("a foreign payment that is no payment abroad");
    if (record.GetSADCurrencyNumber() < 0)
        importfuzz::fail("a negative currency number");
    const importfuzz::StoredTexts stored(bytes);
    importfuzz::trimmedText(stored(record.GetSADCountryField()), "a country field with padding");
    for (bool threeDecimals : {false, true})
        if (const auto amounts = record.GetSADAmounts(threeDecimals);
            amounts && (amounts->chf.isNegative() || amounts->foreign.isNegative()))
            importfuzz::fail("a negative SAD amount");
    record.SetSubType(subType);
    const ImportRecord::BeneficiaryLines lines = record.GetBeneficiaryLines();
    importfuzz::trimmedText(stored(lines.line1), "an in-favour-of line with padding");
    importfuzz::trimmedText(stored(lines.line2), "an in-favour-of location with padding");
    const ImportRecord::Communications c = record.GetCommunications(kind);
    stored(c.bookingText);
    stored(c.lines);
    if (c.count < 0 || c.count > 4)
        importfuzz::fail("more communication lines than a payment has");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const bool segments = data[0] & 1;
    const int32_t length = (data[0] & 2) ? 702 : 700;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const ImportLayout::Layout layout =
        segments ? ImportLayout::LayoutSAD128 : ImportLayout::LayoutSAD;
    const ImportLayout::Records cut = segments ? ImportLayout::CutDTARecords(bytes)
                                               : ImportLayout::CutFixedRecords(bytes, length);
    for (const QByteArray& record : cut.records)
        askSAD(layout, record);
    // A short record reads as empty fields, never past its end.
    askSAD(layout, bytes.left(segments ? 300 : length));
    (void)ImportLayout::Detect(bytes);
    return 0;
}
