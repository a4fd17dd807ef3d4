/*
 * Holds the values of one entry in order and finds them by field name through a shared map of
 * positions. Create joins its values and passes them to Add, which splits them again, so new
 * entries and those read from the file are stored alike.
 */
#include "CUserDataItem.h"

namespace {
const QChar kSeparator(1);
}

void CUserDataItem::Add(std::shared_ptr<const UserDataIndexes> vcolIndexes, const QString& vstrKey,
                        const QString& strValues) {
    m_key = vstrKey;
    m_indexes = std::move(vcolIndexes);
    m_values.clear();
    // Splitting an empty text would give one empty value instead of none.
    if (strValues.isEmpty())
        return;
    for (const QString& word : strValues.split(kSeparator))
        m_values.append(word.trimmed());
}

void CUserDataItem::Create(std::shared_ptr<const UserDataIndexes> vcolIndexes,
                           const QString& vstrKey, const QStringList& values) {
    QString joined;
    for (const QString& value : values) {
        // Empty values at the start leave no separator: "", A, B puts A at position 1, while A,
        // "", B keeps B at 3.
        if (!joined.isEmpty())
            joined += kSeparator;
        joined += value;
    }
    Add(std::move(vcolIndexes), vstrKey, joined);
}

QString CUserDataItem::Fields() const {
    return m_values.join(kSeparator);
}

QString CUserDataItem::Value(const QString& vstrIndex) const {
    if (!m_indexes)
        return {};
    const int position = m_indexes->value(vstrIndex.toUpper(), 0);
    if (position < 1 || position > m_values.size())
        return {};
    return m_values.at(position - 1);
}
