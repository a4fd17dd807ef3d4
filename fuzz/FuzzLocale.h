#pragma once
// The locale a text-box target reads its input in, chosen by the input's first byte: the
// Swiss ones the program is made for and a few with other separators and date orders.

#include <QLocale>

#include <cstdint>
#include <iterator>

inline QLocale fuzzLocale(uint8_t choice) {
    static const QLocale locales[] = {
        QLocale(QLocale::German, QLocale::Switzerland),
        QLocale(QLocale::French, QLocale::Switzerland),
        QLocale(QLocale::Italian, QLocale::Switzerland),
        QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::French, QLocale::France),
        QLocale(QLocale::English, QLocale::UnitedKingdom),
        QLocale(QLocale::Chinese, QLocale::China),
    };
    return locales[choice % std::size(locales)];
}
