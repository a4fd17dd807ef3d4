#include "PaymentMarker.h"

#include "JetDatabase.h"
#include "JetError.h"
#include "SqliteStatement.h"
#include "Variant.h"
#include "WriterTexts.h"
#include "clsDatabase.h"

#include <sqlite3.h>

#include <exception>

PaymentMarker::PaymentMarker(clsDatabase& db, bool withDueDate)
    : m_db(db), m_withDueDate(withDueDate) {}

PaymentMarker::~PaymentMarker() = default;

bool PaymentMarker::Mark(int64_t paymentId, int32_t hostId, const QDateTime& dueDate) {
    m_error.clear();
    try {
        const auto database = m_db.Database();
        // Open recordsets read their remaining rows first, as before any write.
        database->prepareForWrite();
        if (!m_statement) {
            m_statement = std::make_unique<SqliteStatement>(
                database->handle(),
                m_withDueDate ? QStringLiteral("UPDATE Payments SET PAY_HostId = ?1, PAY_State = "
                                               "?2, PAY_DueDate = ?4 WHERE PAY_Id = ?3")
                              : QStringLiteral("UPDATE Payments SET PAY_HostId = ?1, PAY_State = "
                                               "?2 WHERE PAY_Id = ?3"),
                JetFailure::Context::Update);
        }
        SqliteStatement& st = *m_statement;
        st.reset();
        st.bind(1, Variant(int64_t(hostId)));
        st.bind(2, Variant(int64_t(StateTransmitted)));
        st.bind(3, Variant(paymentId));
        if (m_withDueDate)
            st.bind(4, Variant(dueDate));
        st.step();
        const int changed = sqlite3_changes(database->handle());
        st.reset();
        if (changed == 1)
            return true;
        m_error = writerText(
            20010, "Payment %1 could not be marked as transmitted: %2",
            {QString::number(paymentId), writerText(20011, "the payment no longer exists.")});
    } catch (const std::exception& e) {
        QString why = QString::fromLocal8Bit(e.what());
        if (const auto* jet = dynamic_cast<const JetError*>(&e))
            why = QStringLiteral("%1 %2").arg(jet->Number).arg(jet->Description);
        if (m_statement)
            m_statement->reset();
        m_error = writerText(20010, "Payment %1 could not be marked as transmitted: %2",
                             {QString::number(paymentId), why});
    }
    return false;
}
