#pragma once
// A tokenizer over the postal server's reply text: finds the next occurrence of a separator
// from the current position (positions 1-based, comparison exact and case-sensitive).

#include <QString>

class CParser {
public:
    void setData(const QString& vstrData) { m_data = vstrData; }
    void setSeparator(const QString& vstrSeparator) { m_separator = vstrSeparator; }
    QString Separator() const { return m_separator; }
    qint32 Current() const { return m_current; }
    qint32 Start() const { return m_start; }
    const QString& Data() const { return m_data; }

    void Clear() { m_current = m_start = 1; }
    // The position of the hit (and Current just behind it), or 0 with both positions kept.
    qint32 NextToken();
    qint32 NextToken(const QString& vvntSeparator);
    // Continues the search at a 1-based position (behind a value the reader took whole).
    void MoveTo(qint32 position) { m_current = position; }
    bool EOD() const { return m_data.size() < m_current; }

private:
    QString m_data;
    QString m_separator;
    qint32 m_current = 1;
    qint32 m_start = 1;
};
