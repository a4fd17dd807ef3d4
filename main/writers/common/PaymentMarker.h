#pragma once
// Marks the payments of a written order as transmitted: each its running number and state 6
// (and, when asked, a new due date), in one UPDATE of all of them. Runs inside the writer's
// transaction; when not every payment was changed it refuses, and the writer rolls back.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

class clsDatabase;

class PaymentMarker {
public:
    static constexpr int32_t StateTransmitted = 6;

    // withDueDate: every payment also gets the due date given to MarkAll.
    PaymentMarker(clsDatabase& db, bool withDueDate);

    // numbers: (payment id, running number) of every payment written. False with
    // errorString() when a payment is missing or the database refuses; the rows already
    // changed are then left to the caller's rollback.
    bool MarkAll(const std::vector<std::pair<int64_t, int32_t>>& numbers,
                 const QDateTime& dueDate = QDateTime());
    const QString& errorString() const { return m_error; }

private:
    clsDatabase& m_db;
    bool m_withDueDate;
    QString m_error;
};
