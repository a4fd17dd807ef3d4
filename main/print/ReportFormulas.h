#pragma once
// The string formulas of one print, in index order from 0: name and value. Values are kept as
// typed; the renderer puts them into the page as text and reads nothing in them.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

class ReportFormulas {
public:
    // Writes the formula at index; an index past the end appends.
    void Set(int index, const QString& name, const QString& value) {
        if (index >= 0 && index < m_list.size())
            m_list[index] = {name, value};
        else
            m_list.append({name, value});
    }
    void Append(const QString& name, const QString& value) { m_list.append({name, value}); }
    int Count() const { return int(m_list.size()); }
    QString Name(int index) const { return m_list.value(index).first; }
    QString Value(const QString& name) const {
        for (const auto& f : m_list)
            if (f.first.compare(name, Qt::CaseInsensitive) == 0)
                return f.second;
        return {};
    }
    void Clear() { m_list.clear(); }
    // The first value of each name (as the report reads them).
    QHash<QString, QString> toHash() const {
        QHash<QString, QString> h;
        for (const auto& f : m_list)
            if (!h.contains(f.first))
                h.insert(f.first, f.second);
        return h;
    }

private:
    QList<QPair<QString, QString>> m_list;
};
