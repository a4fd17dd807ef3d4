#pragma once
// Column values of a recordset by name, each name resolved to its column once: the writers read
// some forty columns of every payment.

#include "Variant.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class JetRecordset;

class RecordsetColumns {
public:
    // The value of the named column of the current row; a missing column raises as
    // JetRecordset::Value does. The names are forgotten when another recordset is read. The
    // value is valid until the recordset moves.
    const Variant& value(JetRecordset& recordset, std::string_view name);
    void clear();

private:
    // Looked up by the name as given, without making a string of it.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    const JetRecordset* m_recordset = nullptr;
    std::unordered_map<std::string, int, Hash, std::equal_to<>> m_index;
    // The last name seen at an address (its slot), with its column.
    struct Known {
        const char* address = nullptr;
        std::string_view name; // a key of m_index
        int index = -1;
    };
    static constexpr int kSlotBits = 9;
    static constexpr size_t kSlots = size_t(1) << kSlotBits;
    std::array<Known, kSlots> m_byAddress{};
};
