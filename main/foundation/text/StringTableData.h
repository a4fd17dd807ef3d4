#pragma once
// The compiled form of a deliverable's string table, generated at build time from its text
// file by make_string_table.py. Entries are sorted by number; texts are UTF-8.

#include <cstddef>
#include <cstdint>

struct StringTableEntry {
    uint16_t id;
    const char* utf8;
};

struct StringTableData {
    int blockSize;
    const StringTableEntry* entries;
    std::size_t count;
};

// Defined by the table library linked into the deliverable (ql_add_string_table).
extern const StringTableData qlLinkedStringTable;

namespace modResourceString {
// Reads another table in place of the linked one (nullptr restores it); returns the previous.
// The language stays; its offset follows the new table's block size.
const StringTableData* setStringTable(const StringTableData* table);
} // namespace modResourceString
