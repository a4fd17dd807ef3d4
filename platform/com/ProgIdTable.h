#pragma once
// Where a ProgID leads: the table of the classes-root hive. The table sits behind this small
// interface so that the store behind it can change without touching the callers.

#include <QString>
#include <optional>

struct ProgIdEntry {
    QString ProgId;
    // File name of the component library inside the plug-in folder; empty for a component
    // whose factory is compiled into the program.
    QString Library;
};

class ProgIdTable {
public:
    virtual ~ProgIdTable() = default;
    // ProgIDs are compared without regard to letter case, as the registry does.
    virtual std::optional<ProgIdEntry> lookup(const QString& progId) const = 0;
    virtual bool store(const ProgIdEntry& entry) = 0;
    virtual bool remove(const QString& progId) = 0;
};
