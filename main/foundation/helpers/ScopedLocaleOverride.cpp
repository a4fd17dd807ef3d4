/*
 * Swaps the test locale in the constructor and puts the saved one back in the destructor, where
 * the information values are dropped first; nested objects therefore unwind innermost first.
 */
#include "ScopedLocaleOverride.h"

ScopedLocaleOverride::ScopedLocaleOverride(const QLocale& locale)
    : m_previous(MLocale::localeOverrideForTesting()) {
    MLocale::setLocaleForTesting(locale);
}

ScopedLocaleOverride::~ScopedLocaleOverride() {
    MLocale::clearLocaleInfoForTesting();
    MLocale::setLocaleForTesting(m_previous);
}

void ScopedLocaleOverride::setInfo(int32_t lngLCType, const QString& value) {
    MLocale::setLocaleInfoForTesting(lngLCType, value);
}
