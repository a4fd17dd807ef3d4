// The stored export field selection ("ExportList", "ExportESRList" in the user settings, a
// file the user can edit): any text gives numbers of the catalogue, each once, and writing
// them back reads as the same list.

#include "ExportFieldCatalogue.h"

#include <QSet>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (int count :
         {ExportFieldCatalogue::PaymentFieldCount, ExportFieldCatalogue::EsrFieldCount}) {
        const QList<int> numbers = ExportFieldCatalogue::ParseFieldList(text, count);
        QSet<int> seen;
        for (int n : numbers) {
            if (n < 1 || n > count || seen.contains(n))
                std::abort();
            seen.insert(n);
        }
        const QString stored = ExportFieldCatalogue::FieldListText(numbers);
        if (ExportFieldCatalogue::ParseFieldList(stored, count) != numbers)
            std::abort();
    }
    return 0;
}
