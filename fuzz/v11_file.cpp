// V11 credit files as downloaded or chosen on disk. An accepted file must consist of records
// that take apart again the same way, with their fields inside the layout's limits (a reference
// of digits only, texts without a control character); a refused file names a record or fails
// the file check, and nothing is half read.

#include "FuzzText.h"
#include "V11File.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QByteArray& record) {
    std::fprintf(stderr, "%s: \"%s\"\n", what, record.toPercentEncoding(" ").constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    V11File file;
    const bool read = file.Read(bytes);
    if (read != (file.Checked() && file.BadRecord() == 0))
        fail("result and state disagree", bytes.left(200));
    if (file.Checked() != V11File::IsESRFile(bytes))
        fail("the file check is not stable", bytes.left(200));
    if (!read) {
        if (!file.Records().isEmpty())
            fail("a refused file keeps records", bytes.left(200));
        return 0;
    }
    V11Fault fault;
    if (!V11File::CheckGroups(file.Records(), fault))
        fail("an accepted file whose groups disagree with their total records", bytes.left(200));
    const Currency limit = Currency::fromUnits(10'000'000'000LL);
    for (const V11Record& r : file.Records()) {
        if (r.raw.size() < 100 || r.raw.contains('\r') || r.raw.contains('\n'))
            fail("a record of the wrong shape", r.raw);
        V11Record again;
        if (!V11Record::Parse(r.raw, again) || again.total != r.total ||
            again.participant != r.participant || again.amount != r.amount ||
            again.totalAmount != r.totalAmount || again.count != r.count)
            fail("a record does not take apart the same way twice", r.raw);
        if (r.total) {
            if (!r.fileDate.isValid() || r.esrPlusCosts < Currency() || r.totalAmount > limit ||
                r.totalAmount < -limit || r.count < 0)
                fail("a total record out of its limits", r.raw);
        } else {
            for (char ch : r.raw.mid(12, 27))
                if (ch != ' ' && (ch < '0' || ch > '9'))
                    fail("a reference with other than digits and blanks", r.raw);
            // Every digit of the field, the leading zeros gone: no digit lost, nothing added.
            QByteArray digits = r.raw.mid(12, 27).replace(' ', QByteArray());
            while (digits.startsWith('0'))
                digits.remove(0, 1);
            if (r.referenceNr != QString::fromLatin1(digits))
                fail("a stored reference that is not the field's digits", r.raw);
            for (const QString& text : {r.transmitReference, r.rejectCode, r.transactionType,
                                        r.microFilmNr, r.participant})
                if (fuzztext::holdsControl(text))
                    fail("a text field with a control character", r.raw);
            if (!r.dueDate.isValid() || !r.transmitDate.isValid() || !r.confirmDate.isValid() ||
                r.amount > limit || r.amount < -limit || r.transactionType.size() != 3 ||
                r.referenceNr.size() > 27 || r.microFilmNr.size() > 9)
                fail("a credit out of its limits", r.raw);
            if ((r.raw.at(2) == '5') != (r.amount < Currency() || r.costAmount < Currency()) &&
                (r.amount != Currency() || r.costAmount != Currency()))
                fail("the sign of a credit is not its third digit", r.raw);
        }
    }
    return 0;
}
