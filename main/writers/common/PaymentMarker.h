#pragma once
// Marks the payments of a written order as transmitted: each its running number and state 6
// (and, when asked, a new due date), in one UPDATE of all of them. Runs inside the writer's
// transaction; when not every payment was changed it refuses, and the writer rolls back.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

class clsDatabase;

class PaymentMarker {
public:
    static constexpr int32_t StateTransmitted = 6;

    // withDueDate: every payment also gets the due date given to MarkAll.
    PaymentMarker(clsDatabase& db, bool withDueDate);

    // ids: the payments written, in their order; ids[i] gets the number firstNumber + i.
    // False with errorString() when a payment is missing or the database refuses; the rows
    // already changed are then left to the caller's rollback.
    bool MarkAll(const std::vector<int64_t>& ids, int32_t firstNumber = 1,
                 const QDateTime& dueDate = QDateTime());
    const QString& errorString() const { return m_error; }

private:
    clsDatabase& m_db;
    bool m_withDueDate;
    QString m_error;
};
