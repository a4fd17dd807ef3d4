#pragma once
// The selection part of a list's total text as the user reads it ("selektiert  3  Zahlungen
// Total CHF  1'234.50"): the count and the CHF total in cents.

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <ostream>

struct SelectedFigures {
    long count = -1; // -1: the text has no selection part
    long long cents = -1;
    bool operator==(const SelectedFigures&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SelectedFigures& f) {
    return out << f.count << " rows, " << f.cents << " cents";
}

// Read from the German text.
inline SelectedFigures shownSelection(const QString& text) {
    static const QRegularExpression part(
        QStringLiteral(R"(selektiert\s+(\d+)\s+\S+\s+Total CHF\s+(-?[\d'.]+)\s*$)"));
    const QRegularExpressionMatch m = part.match(text);
    if (!m.hasMatch())
        return {};
    const QStringList amount = m.captured(2).remove(u'\'').split(u'.');
    return {m.captured(1).toLong(), amount.value(0).toLongLong() * 100 +
                                        amount.value(1).leftJustified(2, u'0').toLongLong()};
}
