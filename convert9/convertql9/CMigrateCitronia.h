#pragma once
// Turns the postal videotex contracts of the converted database into LIGHT contracts of the
// postal bank's Internet service and adjusts the open postal payments and the postal payment
// templates: domestic ones get Swiss francs and no country; foreign ones remain only for the
// countries of the postal bank's foreign-payment tables (those with a SAD code), in such a
// currency or in Swiss francs. All writes go in one transaction.

#include <array>

class clsDatabase;

class CMigrateCitronia {
public:
    explicit CMigrateCitronia(clsDatabase& database) : m_db(database) {}

    // True when no payment of an order belongs to a debit account with a postal videotex
    // contract (client id 0: all clients); False also when the count cannot be read.
    bool CanMigrate(long vlngClientId);
    // 0 when everything was committed, 1 on any failure (then nothing is changed).
    long Migration(long vlngClientId);

    // Index 0 foreign postal payments, 1 foreign postal templates.
    long Total(long vlngIndex) const { return counter(vlngIndex, 0); }
    long Deleted(long vlngIndex) const { return counter(vlngIndex, 1); }
    long Modified(long vlngIndex) const { return counter(vlngIndex, 2); }

private:
    long counter(long index, int which) const;
    void foreignRows(bool templates);

    clsDatabase& m_db;
    std::array<std::array<long, 3>, 2> m_counts{}; // total, deleted, modified
};
