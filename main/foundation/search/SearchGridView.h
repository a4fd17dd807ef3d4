#pragma once
// What the type-ahead search asks of a list's grid-view controller: its sort column and sort
// text, and the database field a column shows. The grid-view controller implements it.

#include <QString>

#include <optional>

class SearchGridView {
public:
    virtual ~SearchGridView() = default;
    // Index of the grid column the list is sorted by; -1 when none is stored.
    virtual long GetSortColumn() const = 0;
    // The ORDER BY text of the sort column ("" when it has none).
    virtual QString GetSortString() const = 0;
    // The field name of the column's descriptor; nullopt when the column has no descriptor.
    virtual std::optional<QString> ColumnFieldName(long column) const = 0;
};
