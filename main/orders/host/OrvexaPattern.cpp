/*
 * Splits a pattern text into its words and matches a bank name against one of them. Matches trims
 * and lowers both texts and hands them to matchFrom, which walks name and word together, asks
 * bracketMatches about lists and calls itself only after a star.
 */
#include "OrvexaPattern.h"

namespace OrvexaPattern {
namespace {

// One bracket list starting after '[' at p; sets end past the ']' and tells whether c is in it.
// An unclosed bracket stands for itself.
bool bracketMatches(const QString& word, qsizetype p, QChar c, qsizetype& end, bool& valid) {
    // The search skips the first list character, so a ']' there is a member: []a] holds ']' and
    // 'a', while [] alone is unclosed.
    const qsizetype close = word.indexOf(u']', p + (p < word.size() && word[p] == u'!' ? 2 : 1));
    if (close < 0) {
        valid = false;
        return false;
    }
    valid = true;
    end = close + 1;
    bool negate = false;
    if (word[p] == u'!') {
        negate = true;
        ++p;
    }
    bool found = false;
    while (p < close) {
        const QChar first = word[p];
        // A dash makes a range only with a character on both sides inside the list; in [a-] it
        // stands for itself.
        if (p + 2 < close && word[p + 1] == u'-') {
            if (c.unicode() >= first.unicode() && c.unicode() <= word[p + 2].unicode())
                found = true;
            p += 3;
        } else {
            if (c == first)
                found = true;
            ++p;
        }
    }
    return found != negate;
}

bool matchFrom(const QString& name, qsizetype n, const QString& word, qsizetype w) {
    while (w < word.size()) {
        const QChar p = word[w];
        if (p == u'*') {
            // Runs of stars are one star; then try every rest of the name.
            while (w < word.size() && word[w] == u'*')
                ++w;
            if (w == word.size())
                return true;
            for (qsizetype k = n; k <= name.size(); ++k)
                if (matchFrom(name, k, word, w))
                    return true;
            return false;
        }
        if (n >= name.size())
            return false;
        const QChar c = name[n];
        if (p == u'?') {
            ++w;
        } else if (p == u'#') {
            if (c < u'0' || c > u'9')
                return false;
            ++w;
        } else if (p == u'[') {
            qsizetype end = 0;
            bool valid = false;
            const bool in = bracketMatches(word, w + 1, c, end, valid);
            if (!valid) {
                if (c != p)
                    return false;
                ++w;
            } else {
                if (!in)
                    return false;
                // A whole list uses up one name character, so the word jumps past the bracket
                // while the name moves on by one.
                w = end;
            }
        } else {
            if (c != p)
                return false;
            ++w;
        }
        ++n;
    }
    return n == name.size();
}

} // namespace

QStringList Words(const QString& vstrPattern) {
    // Splitting an empty text would give one empty word instead of none.
    if (vstrPattern.isEmpty())
        return {};
    QStringList words = vstrPattern.split(u';');
    for (QString& word : words)
        word = word.trimmed();
    return words;
}

bool Matches(const QString& vstrBankName, const QString& vstrWord) {
    // Lowering the word also lowers its lists: [A-C] works as [a-c].
    return matchFrom(vstrBankName.trimmed().toLower(), 0, vstrWord.trimmed().toLower(), 0);
}

} // namespace OrvexaPattern
