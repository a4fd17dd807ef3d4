// Amounts as people type or paste them into the amount boxes ("12,50", "1'250.-", "abc"):
// the value read, its display form and the giro rounding, and the key filter at every caret
// position. A value read and shown must read back as the same value to the cent.

#include "AppError.h"
#include "FuzzLocale.h"
#include "ScopedLocaleOverride.h"
#include "Variant.h"
#include "modCheck.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QString& text, const QString& shown) {
    std::fprintf(stderr, "%s: \"%s\" shown as \"%s\"\n", what, text.toUtf8().constData(),
                 shown.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    ScopedLocaleOverride locale(fuzzLocale(data[0]));
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    const Currency value = modCheck::AmountValue(Variant(text));
    const QString shown = modCheck::FormatAmount(Variant(text));
    // The box shows the value read: that text must read as the same amount to the cent.
    const QString formatted = modCheck::FormatAmount(Variant(value));
    if (modCheck::AmountValue(Variant(formatted)) != value.rounded(2))
        fail("an amount reads back as another value", text, formatted);
    (void)shown;
    const Currency step = Currency::fromRaw(500); // 0.05, the giro step of francs
    // A text too large to round is no amount: rounding never leaves the range.
    try {
        (void)modCheck::RoundToStep(Variant(text), step);
    } catch (const AppError& e) {
        fail("rounding to the giro step fails", text, e.Description);
    }

    for (int key : {int('0'), int('9'), int('.'), int(','), int('\''), int('-'), int('a'),
                    modCheck::KeyBackspace}) {
        for (int caret = 0; caret <= text.size() && caret < 40; ++caret) {
            int k = key;
            modCheck::FilterAmountKey(text, caret, k, 8, 2);
        }
    }
    return 0;
}
