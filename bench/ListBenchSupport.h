#pragma once
// The bare SQLite connection the payment-list benchmarks measure their floor on.

#include "DbResources.h"
#include "JetSqlFunctions.h"
#include "ListTestSupport.h"

#include <sqlite3.h>

namespace benchsupport {

// A bare connection to the fixture's file with the functions and the collation the translated
// SQL calls, and the connection's own debit accounts table as the program makes it.
inline sqlite3* openBareListConnection(listtest::ListFixture& fixture) {
    sqlite3* bare = fixture.testDb.openConnection();
    registerJetFunctions(bare);
    sqlite3_exec(bare, DbResources::tempTablesSql().toUtf8().constData(), nullptr, nullptr,
                 nullptr);
    sqlite3_exec(bare,
                 "INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_ContractId, "
                 "USD_BankId, USD_AccountNr, USD_Description1, USD_Right) SELECT DEB_Id, "
                 "DEB_ClientId, DEB_ContractId, DEB_BankId, DEB_AccountNr, DEB_Description1, "
                 "3 FROM Debitors WHERE DEB_ClientId = 1;",
                 nullptr, nullptr, nullptr);
    return bare;
}

} // namespace benchsupport
