/*
 * Numbers and marks a whole list of payments with a single UPDATE that joins the table to the ids,
 * passed as one JSON array. The position in the array gives each payment its number, so the order
 * of the ids matters. Success is judged by comparing the count of changed rows with the count of
 * ids; when it falls short, a second query looks for the payment to name. Standard exceptions from
 * the database work end as a text in m_error and a false result.
 */
#include "PaymentMarker.h"

#include "JetDatabase.h"
#include "JetError.h"
#include "SqliteStatement.h"
#include "Variant.h"
#include "WriterTexts.h"
#include "clsDatabase.h"

#include <sqlite3.h>

#include <exception>

namespace {

// The ids as one bound JSON array.
QString idsJson(const std::vector<int64_t>& ids) {
    // The ids 17, 4 and 9 become [17,4,9], and json_each later gives them the keys 0, 1 and 2.
    QString json;
    // Eight characters per id is an estimate to save reallocations; longer ids simply let the
    // string grow.
    json.reserve(qsizetype(ids.size()) * 8 + 2);
    json += u'[';
    for (const int64_t id : ids) {
        if (json.size() > 1)
            json += u',';
        json += QString::number(id);
    }
    json += u']';
    return json;
}

} // namespace

PaymentMarker::PaymentMarker(clsDatabase& db, bool withDueDate)
    : m_db(db), m_withDueDate(withDueDate) {}

bool PaymentMarker::MarkAll(const std::vector<int64_t>& ids, int32_t firstNumber,
                            const QDateTime& dueDate) {
    m_error.clear();
    // An empty list counts as success without touching the database. The return is also needed
    // because ids.front() below requires an element.
    if (ids.empty())
        return true;
    const QString json = idsJson(ids);
    // Until a missing payment is found, a failure of the whole statement is reported under the
    // first id.
    QString failedId = QString::number(ids.front());
    try {
        const auto database = m_db.Database();
        // Open recordsets read their remaining rows first, as before any write.
        database->prepareForWrite();
        sqlite3* handle = database->handle();
        // With firstNumber 1 and the ids 17, 4 and 9, payment 17 gets number 1, payment 4 gets 2
        // and payment 9 gets 3. The parameters are numbered explicitly, so ?4 keeps its place when
        // the due date and its ?3 are left out.
        SqliteStatement st(
            handle,
            QStringLiteral("UPDATE Payments SET PAY_HostId = ?4 + m.key, PAY_State = ?2") +
                (m_withDueDate ? QStringLiteral(", PAY_DueDate = ?3") : QString()) +
                QStringLiteral(" FROM json_each(?1) AS m WHERE Payments.PAY_Id = m.value"),
            JetFailure::Context::Update);
        st.bindText(1, json);
        st.bind(2, Variant(int64_t(StateTransmitted)));
        if (m_withDueDate)
            st.bind(3, Variant(dueDate));
        st.bind(4, Variant(int64_t(firstNumber)));
        st.step();
        // SQLite counts each matched row once, even if its values stay the same, so a payment
        // already marked still counts. The ids must be distinct: a repeated one would leave the
        // count short. Read the count before another write on this connection replaces it.
        if (size_t(sqlite3_changes64(handle)) == ids.size())
            return true;
        // Name the first payment that is gone.
        SqliteStatement missing(handle,
                                QStringLiteral("SELECT value FROM json_each(?1) WHERE NOT EXISTS "
                                               "(SELECT 1 FROM Payments WHERE PAY_Id = value) "
                                               "ORDER BY key LIMIT 1"));
        missing.bindText(1, json);
        if (missing.step())
            failedId = QString::number(sqlite3_column_int64(missing.get(), 0));
        m_error = writerText(20010, "Payment %1 could not be marked as transmitted: %2",
                             {failedId, writerText(20011, "the payment no longer exists.")});
    } catch (const std::exception& e) {
        QString why = QString::fromLocal8Bit(e.what());
        // A JetError carries its own number and description, which say more than the general text
        // of what().
        if (const auto* jet = dynamic_cast<const JetError*>(&e))
            why = QStringLiteral("%1 %2").arg(jet->Number).arg(jet->Description);
        m_error =
            writerText(20010, "Payment %1 could not be marked as transmitted: %2", {failedId, why});
    }
    return false;
}
