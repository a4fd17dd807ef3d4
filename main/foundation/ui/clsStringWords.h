#pragma once
// Splits a text at a delimiter into words and hands them out by number or one after the
// other. Positions are kept as 16-bit numbers, so a text may hold at most 32,766 characters.

#include "Variant.h"

#include <QString>
#include <QVector>
#include <cstdint>

class clsStringWords {
public:
    int16_t NumberOfWords() const { return m_numberOfWords; }

    // Splits rstrTraversalString at every occurrence of vstrDelimiter (case-sensitive).
    // Optional: the initial size of the positions array (64), its growth step (16) and
    // whether words are handed out without leading and trailing blanks (True). Returns False
    // and keeps the earlier words when the text or the delimiter is empty; raises AppError 6
    // (overflow) for a text longer than 32,766 characters, again keeping the earlier words.
    bool Initialize(const QString& rstrTraversalString, const QString& vstrDelimiter,
                    const Variant& rvntDefaultNumWords = Variant(),
                    const Variant& rvntDeltaNumWords = Variant(),
                    const Variant& rvntTrim = Variant());

    // The next word, or the empty text after the last.
    QString GetNextWord();
    // The text after the word last handed out by GetNextWord, delimiters included.
    QString GetRestString() const;
    // Word vnIndex (1 to NumberOfWords), or the empty text outside that range.
    QString GetWord(int16_t vnIndex) const;
    // Starts the traversal again at the first word.
    void Reset() { m_traversal = 0; }

    // Highest index of the positions array (it grows by the growth step as needed).
    int positionsUpperBound() const { return int(m_positions.size()) - 1; }

    static constexpr int MaxTextLength = 32766;

private:
    QString trimmed(const QString& word) const;

    QString m_text;
    int16_t m_numberOfWords = 0;
    QVector<int16_t> m_positions;
    bool m_trim = true;
    int16_t m_traversal = 0;
};
