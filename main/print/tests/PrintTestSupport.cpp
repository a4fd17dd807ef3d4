/*
 * Opens a fixture database, makes it the global session and attaches the staging database to the
 * same SQLite connection. The constructor works in that order, since both the session and the
 * attachment need the open connection. The payments list is then read through modGlobal, so it
 * follows the session set here, while column and exec go straight to the SQLite handle. Setup
 * failures throw, which ends a test before it runs on half a fixture.
 */
#include "PrintTestSupport.h"

#include "JetDatabase.h"
#include "JetRecordset.h"
#include "PrintDatabase.h"
#include "SqliteStatement.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"

#include <sqlite3.h>

#include <stdexcept>

PrintFixture::PrintFixture(const QString& extraSql, const QString& printDbPath)
    : m_testDb(TestDatabase::basicFixture() + QLatin1Char('\n') + extraSql) {
    if (!m_db.Initialize(m_testDb.path(), QString(), QStringLiteral("admin"), QString(), false,
                         false) ||
        !m_db.OpenDatabase(false, false, true))
        throw std::runtime_error("cannot open the test database: " +
                                 m_db.LastErrorDescription().toStdString());
    modGlobal::SetDatabase(&m_db);
    modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
    modGlobal::SetCurrentUserId(1);
    modGlobal::SetClientCount(1);
    // The literal 1s repeat the user and client set as the session above; change them together.
    // The inner join leaves out a debitor without an authorisation row.
    if (!m_db.Execute(QStringLiteral(
            "INSERT INTO UserDebitors SELECT DEB_Id As USD_DebitorId, DEB_ClientId as "
            "USD_ClientId, DEB_ContractId As USD_ContractId, DEB_BankId As USD_BankId, "
            "DEB_AccountNr As USD_AccountNr, DEB_Description1 As USD_Description1, DEB_Name As "
            "USD_Name, DEB_Address1 As USD_Address1, DEB_Address2 As USD_Address2, DEB_ZIP As "
            "USD_ZIP, DEB_City As USD_City, DEB_Saldo As USD_Saldo, DEB_SaldoDateTime As "
            "USD_SaldoDateTime, DEB_CurrencyCode As USD_CurrencyCode, AUT_Right As USD_Right "
            "FROM (Debitors INNER JOIN Authorisations ON Debitors.DEB_Id = "
            "Authorisations.AUT_DebitorId) WHERE AUT_UserId = 1 AND DEB_ClientId=1;")))
        throw std::runtime_error("cannot fill UserDebitors: " +
                                 m_db.LastErrorDescription().toStdString());
    m_printPath = printDbPath.isEmpty() ? PrintDatabase::path() : printDbPath;
    QString error;
    // Attached to the connection the tests query, so their SQL can name its tables as print.X.
    if (!PrintDatabase::attach(handle(), m_printPath, &error))
        throw std::runtime_error("print database: " + error.toStdString());
}

PrintFixture::~PrintFixture() {
    // modGlobal holds a plain pointer to m_db. This body runs before the members are destroyed, so
    // the pointer is cleared while the database still exists. The client count goes back to 1
    // because a test may have raised it.
    modGlobal::SetDatabase(nullptr);
    modGlobal::SetClientCount(1);
}

sqlite3* PrintFixture::handle() {
    return m_db.Database()->handle();
}

std::shared_ptr<JetRecordset> PrintFixture::payments(const QString& orderBy) {
    std::shared_ptr<JetRecordset> rs;
    modGlobal::OpenPaymentsRecordset(rs, orderBy, QString());
    if (!rs)
        throw std::runtime_error("payments list: " + m_db.LastErrorDescription().toStdString());
    // An empty list has no row to move to; otherwise the caller gets the cursor on the first row.
    if (!rs->IsEOF()) {
        rs->MoveLast();
        rs->MoveFirst();
    }
    return rs;
}

QStringList PrintFixture::column(const QString& table, const QString& column) {
    // Ordering by rowid lets a test compare the order in which rows were staged.
    SqliteStatement st(
        handle(),
        QStringLiteral("SELECT \"%1\" FROM print.\"%2\" ORDER BY rowid").arg(column, table));
    QStringList values;
    while (st.step()) {
        const unsigned char* t = sqlite3_column_text(st.get(), 0);
        // NULL becomes a null QString, which compares equal to an empty one, so a test cannot tell
        // the two apart.
        values.append(t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString());
    }
    return values;
}

void PrintFixture::exec(const QString& sql) {
    execSql(handle(), sql);
}
