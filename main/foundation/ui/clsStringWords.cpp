/*
 * Keeps a copy of the text and an array of delimiter positions, and cuts words out only when
 * asked. Initialize fills both and rewinds the traversal, which GetNextWord advances and
 * GetRestString reads.
 */
#include "clsStringWords.h"

#include "AppError.h"

namespace {

int optionalInt(const Variant& value, int fallback) {
    if (value.isEmpty() || value.isNull())
        return fallback;
    bool ok = false;
    const int64_t n = value.toLong(&ok);
    if (!ok)
        throw AppError(13, QStringLiteral("Type mismatch"));
    return int(n);
}

} // namespace

bool clsStringWords::Initialize(const QString& rstrTraversalString, const QString& vstrDelimiter,
                                const Variant& rvntDefaultNumWords,
                                const Variant& rvntDeltaNumWords, const Variant& rvntTrim) {
    // The optional arguments are converted before any member changes, so a type mismatch leaves
    // the earlier words usable too.
    const int initialSize = optionalInt(rvntDefaultNumWords, 64);
    const int growth = optionalInt(rvntDeltaNumWords, 16);
    const bool trim = (rvntTrim.isEmpty() || rvntTrim.isNull()) ? true : rvntTrim.toBool();

    if (rstrTraversalString.isEmpty() || vstrDelimiter.isEmpty())
        return false;
    // Checked before anything changes, so the earlier words survive the error.
    if (rstrTraversalString.size() > MaxTextLength)
        throw AppError(6, QStringLiteral("Overflow"));

    m_text = rstrTraversalString;
    m_trim = trim;
    m_traversal = 0;
    m_numberOfWords = 1;
    m_positions = QVector<int16_t>(qMax(initialSize, 0) + 1, 0);

    qsizetype found = m_text.indexOf(vstrDelimiter, 0, Qt::CaseSensitive);
    while (found >= 0) {
        if (m_numberOfWords >= m_positions.size() - 1)
            // A growth step below 1 would never make room.
            m_positions.resize(m_positions.size() + qMax(growth, 1));
        // Positions are 1-based and entry 0 stays 0, the start of word 1. For "a;b" split at ";"
        // the entries are 0, 2, 4, so GetWord(2) takes 4 - 2 - 1 = 1 character from index 2, "b".
        m_positions[m_numberOfWords] = int16_t(found + 1);
        ++m_numberOfWords;
        found = m_text.indexOf(vstrDelimiter, found + 1, Qt::CaseSensitive);
    }
    // Needed, for example, with an initial size of 0 and no delimiter in the text: the array has
    // one entry, but the closing one goes to index 1.
    if (m_numberOfWords >= m_positions.size())
        m_positions.resize(m_numberOfWords + 1);
    // The end counts as a delimiter, so the last word needs no special case. MaxTextLength keeps
    // this value within 32,767, the int16_t limit.
    m_positions[m_numberOfWords] = int16_t(m_text.size() + 1);
    return true;
}

QString clsStringWords::trimmed(const QString& word) const {
    if (!m_trim)
        return word;
    // Only blanks are trimmed, as the callers' lists are separated by ", " at most.
    qsizetype start = 0;
    qsizetype end = word.size();
    while (start < end && word.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && word.at(end - 1) == QLatin1Char(' '))
        --end;
    return word.mid(start, end - start);
}

QString clsStringWords::GetWord(int16_t vnIndex) const {
    if (vnIndex < 1 || vnIndex > m_numberOfWords)
        return QString();
    const int from = m_positions[vnIndex - 1];
    const int to = m_positions[vnIndex];
    return trimmed(m_text.mid(from, to - from - 1));
}

// An empty word between two delimiters also comes back empty, so only NumberOfWords tells it from
// the end.
QString clsStringWords::GetNextWord() {
    if (m_traversal >= m_numberOfWords)
        return QString();
    ++m_traversal;
    return GetWord(m_traversal);
}

QString clsStringWords::GetRestString() const {
    if (m_traversal >= m_numberOfWords)
        return QString();
    return trimmed(m_text.mid(m_positions[m_traversal]));
}
