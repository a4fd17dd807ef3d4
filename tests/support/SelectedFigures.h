#pragma once
// The selection part of a list's total text as the user reads it ("selektiert  3  Zahlungen
// Total CHF  1'234.50"): the count and the total in francs in cents.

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

// Read from the German text; the total in francs of a selection in several currencies ("Total
// CHF 1'234.50; EUR 99.00") is its CHF part, none when it holds no francs ("Total EUR  99.00").
inline SelectedFigures shownSelection(const QString& text) {
    static const QRegularExpression part(
        QStringLiteral(R"(selektiert\s+(\d+)\s+\S+\s+Total\s+(.*\S)\s*$)"));
    static const QRegularExpression sum(QStringLiteral(R"(([A-Z]{3})\s+(-?[\d'.]+))"));
    const QRegularExpressionMatch m = part.match(text);
    if (!m.hasMatch())
        return {};
    long long cents = 0;
    for (const QRegularExpressionMatch& s : sum.globalMatch(m.captured(2))) {
        if (s.captured(1) != QLatin1String("CHF"))
            continue;
        const QStringList amount = s.captured(2).remove(u'\'').split(u'.');
        cents = amount.value(0).toLongLong() * 100 +
                amount.value(1).leftJustified(2, u'0').toLongLong();
    }
    return {m.captured(1).toLong(), cents};
}
