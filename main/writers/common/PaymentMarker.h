#pragma once
// Marks the payments of a written order as transmitted: running number and state 6 (and, when
// asked, a new due date), through one prepared statement whose values are bound anew for each
// payment. Runs inside the writer's transaction.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>

class clsDatabase;
class SqliteStatement;

class PaymentMarker {
public:
    static constexpr int32_t StateTransmitted = 6;

    // withDueDate: every payment also gets the due date given to Mark.
    PaymentMarker(clsDatabase& db, bool withDueDate);
    ~PaymentMarker();
    PaymentMarker(const PaymentMarker&) = delete;
    PaymentMarker& operator=(const PaymentMarker&) = delete;

    // False with errorString() when the row is missing or the database refuses.
    bool Mark(int64_t paymentId, int32_t hostId, const QDateTime& dueDate = QDateTime());
    const QString& errorString() const { return m_error; }

private:
    clsDatabase& m_db;
    bool m_withDueDate;
    std::unique_ptr<SqliteStatement> m_statement;
    QString m_error;
};
