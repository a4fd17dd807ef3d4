#pragma once
// Puts a locale in place of the system's for the lifetime of the object (tests, and a user
// who chooses another locale in the program). Restores the previous state on destruction.

#include "MLocale.h"

class ScopedLocaleOverride {
public:
    explicit ScopedLocaleOverride(const QLocale& locale);
    ~ScopedLocaleOverride();
    ScopedLocaleOverride(const ScopedLocaleOverride&) = delete;
    ScopedLocaleOverride& operator=(const ScopedLocaleOverride&) = delete;

    // Overrides one information value while this object lives. Values set this way are all
    // dropped when any override ends, also those of an enclosing one.
    void setInfo(int32_t lngLCType, const QString& value);

private:
    std::optional<QLocale> m_previous;
};
