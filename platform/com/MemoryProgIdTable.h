#pragma once
// A ProgID table held in memory for the life of the process.

#include "ProgIdTable.h"

#include <QHash>

class MemoryProgIdTable : public ProgIdTable {
public:
    std::optional<ProgIdEntry> lookup(const QString& progId) const override;
    bool store(const ProgIdEntry& entry) override;
    bool remove(const QString& progId) override;

private:
    QHash<QString, ProgIdEntry> m_entries; // key: ProgID in lower case
};
