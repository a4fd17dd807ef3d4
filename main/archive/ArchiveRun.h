#pragma once
// Archiving finished orders: the payments of the chosen orders are copied into Archive and the
// orders deleted with their sub-orders and payments, all in one transaction. Any failure
// leaves Orders, SubOrders, Payments and Archive exactly as they were.

#include <QList>
#include <QString>

#include <cstdint>

class clsDatabase;

class ArchiveRun {
public:
    struct Result {
        bool ok = false;
        long archived = 0;         // payments copied
        long errorNumber = 0;      // of the database, 0 when another check failed
        QString problem;           // for the log
        bool notDeletable = false; // an order could not be deleted (message 1776)
    };

    explicit ArchiveRun(clsDatabase& db) : m_db(db) {}

    // Payments of the orders of the current client, for the confirmation text.
    long PaymentCount(const QList<int32_t>& orderIds);
    // Archives the orders of the current client in state 3 or 4.
    Result Archive(const QList<int32_t>& orderIds);

private:
    clsDatabase& m_db;
};
