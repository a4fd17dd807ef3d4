/*
 * Walks a text from separator to separator, turning 0-based search hits into 1-based positions: a
 * hit at index 4 gives Start 5.
 */
#include "CParser.h"

qint32 CParser::NextToken(const QString& vvntSeparator) {
    m_separator = vvntSeparator;
    return NextToken();
}

qint32 CParser::NextToken() {
    if (m_separator.isEmpty() || m_current < 1)
        return 0;
    const qsizetype at = m_data.indexOf(m_separator, m_current - 1, Qt::CaseSensitive);
    if (at < 0)
        return 0;
    m_start = qint32(at + 1);
    m_current = qint32(at + 1 + m_separator.size());
    return m_start;
}
