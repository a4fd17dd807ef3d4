#pragma once
// The ProgID table kept in the classes-root hive ("classes.reg" in the home folder), so that a
// component library registered once is found by every later process.
//
// Layout, as the in-process server entry of the Windows registry without the class-id step:
//   [DateControls.Calendar\InprocServer32]
//   @="libBWDate6.so.6"
// The unnamed value is the library's file name inside the plug-in folder; it is empty for a
// component whose factory is compiled into the program. A ProgID key without InprocServer32
// is not an entry. ProgIDs holding a backslash (which would name a key elsewhere in the hive)
// or characters a key name cannot hold are refused.

#include "ProgIdTable.h"

#include <memory>

class HiveStore;

class HiveProgIdTable : public ProgIdTable {
public:
    // Without a store, the classes-root hive of the current home folder at each call.
    explicit HiveProgIdTable(std::shared_ptr<HiveStore> store = nullptr);

    std::optional<ProgIdEntry> lookup(const QString& progId) const override;
    bool store(const ProgIdEntry& entry) override;
    bool remove(const QString& progId) override;

    // The name of the key below a ProgID that holds its library.
    static QString serverKeyName();

private:
    std::shared_ptr<HiveStore> hive() const;
    std::shared_ptr<HiveStore> m_store;
};
