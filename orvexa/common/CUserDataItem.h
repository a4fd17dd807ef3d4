#pragma once
// One remembered login entry: its key (the first value) and its values, read by field name.

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

// Field name (upper case) to position among an entry's values, from 1.
using UserDataIndexes = QMap<QString, int>;

class CUserDataItem {
public:
    // Stores the key, the shared field positions and the values (joined by the character 1).
    void Add(std::shared_ptr<const UserDataIndexes> vcolIndexes, const QString& vstrKey,
             const QString& strValues);
    // Joins the values (a character 1 before each unless nothing was joined yet) and adds them.
    void Create(std::shared_ptr<const UserDataIndexes> vcolIndexes, const QString& vstrKey,
                const QStringList& values);

    // All values joined by the character 1, each without blanks at either end.
    QString Fields() const;
    QString Key() const { return m_key; }
    // The value at that field's position; "" when the name is unknown or the entry has fewer.
    QString Value(const QString& vstrIndex) const;

private:
    QString m_key;
    std::shared_ptr<const UserDataIndexes> m_indexes;
    QStringList m_values;
};
