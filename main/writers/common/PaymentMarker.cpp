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

// The numbers as one bound JSON array of [id, number] pairs.
QString numbersJson(const std::vector<std::pair<int64_t, int32_t>>& numbers) {
    QString json;
    json.reserve(qsizetype(numbers.size()) * 16 + 2);
    json += u'[';
    for (const auto& [id, number] : numbers) {
        if (json.size() > 1)
            json += u',';
        json += u'[';
        json += QString::number(id);
        json += u',';
        json += QString::number(number);
        json += u']';
    }
    json += u']';
    return json;
}

} // namespace

PaymentMarker::PaymentMarker(clsDatabase& db, bool withDueDate)
    : m_db(db), m_withDueDate(withDueDate) {}

bool PaymentMarker::MarkAll(const std::vector<std::pair<int64_t, int32_t>>& numbers,
                            const QDateTime& dueDate) {
    m_error.clear();
    if (numbers.empty())
        return true;
    const QString json = numbersJson(numbers);
    QString failedId = QString::number(numbers.front().first);
    try {
        const auto database = m_db.Database();
        // Open recordsets read their remaining rows first, as before any write.
        database->prepareForWrite();
        sqlite3* handle = database->handle();
        SqliteStatement st(
            handle,
            QStringLiteral("UPDATE Payments SET PAY_HostId = m.number, PAY_State = ?2") +
                (m_withDueDate ? QStringLiteral(", PAY_DueDate = ?3") : QString()) +
                QStringLiteral(" FROM (SELECT value ->> 0 AS id, value ->> 1 AS number "
                               "FROM json_each(?1)) AS m WHERE Payments.PAY_Id = m.id"),
            JetFailure::Context::Update);
        st.bindText(1, json);
        st.bind(2, Variant(int64_t(StateTransmitted)));
        if (m_withDueDate)
            st.bind(3, Variant(dueDate));
        st.step();
        if (size_t(sqlite3_changes64(handle)) == numbers.size())
            return true;
        // Name the first payment that is gone.
        SqliteStatement missing(handle,
                                QStringLiteral("SELECT value ->> 0 FROM json_each(?1) WHERE NOT "
                                               "EXISTS (SELECT 1 FROM Payments WHERE PAY_Id = "
                                               "value ->> 0) ORDER BY key LIMIT 1"));
        missing.bindText(1, json);
        if (missing.step())
            failedId = QString::number(sqlite3_column_int64(missing.get(), 0));
        m_error = writerText(20010, "Payment %1 could not be marked as transmitted: %2",
                             {failedId, writerText(20011, "the payment no longer exists.")});
    } catch (const std::exception& e) {
        QString why = QString::fromLocal8Bit(e.what());
        if (const auto* jet = dynamic_cast<const JetError*>(&e))
            why = QStringLiteral("%1 %2").arg(jet->Number).arg(jet->Description);
        m_error =
            writerText(20010, "Payment %1 could not be marked as transmitted: %2", {failedId, why});
    }
    return false;
}
