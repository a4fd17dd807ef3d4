// Writing the EZAG file of one postal order of 10,000 payments: the whole Transfer (payments
// query, records, the updates marking the payments, file, commit). Reports payments per second,
// the process's peak resident memory, and the ratio to bare SQLite reading the order's rows from
// the same file.

#include "WriterBenchSupport.h"
#include "clsEZAGTransfer.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>

namespace {

constexpr int kPayments = 10000;

// One order with two sub-orders of a postal account; payments of the kinds 1, 2, 3, 4 and 7.
QString orderSql() {
    return QStringLiteral(R"sql(
INSERT INTO Banks (BNK_Id, BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1, BNK_Address2,
                   BNK_ZIP, BNK_City, BNK_SWIFT) VALUES
    (50, '230', '80-2-2', 'UBS Switzerland AG', 'Bahnhofstrasse 45', '', 8001, 'Zürich', 'UBSWCHZH80A');
INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, DEB_AccountNr, DEB_Name, DEB_Address1,
                      DEB_Address2, DEB_ZIP, DEB_City) VALUES
    (50, 1, 50, '12-3456-0', 'Käserei Muster AG', 'Dorfstrasse 1', '', 3000, 'Bern');
INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name,
                       CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City) VALUES
    (50, 1, 50, '01-12345-3', 'CH9300762011623852957', 'Elektrizitätswerk', 'Postfach', '', 8050, 'Zürich'),
    -- A payment to a postal account: an ESR participant's "01" number is none.
    (51, 1, 50, '80-151-4', '', 'Gemeinde Küsnacht', 'Obere Dorfstrasse 12', '', 8700, 'Küsnacht ZH');
INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_State, ORD_Type) VALUES (50, 1, 1, 1);
INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId, SOD_DueDate, SOD_CurrencyCode) VALUES
    (50, 50, 50, '2024-03-15 00:00:00', 'CHF'), (51, 50, 50, '2024-03-22 00:00:00', 'CHF');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO Payments (PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, PAY_CountryCode, PAY_CurrencyCode,
                      PAY_CurrencyCodeRecipient, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate,
                      PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,
                      PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4,
                      PAY_Beneficiary1, PAY_Beneficiary2)
SELECT 50, CASE i % 5 WHEN 0 THEN 51 ELSE 50 END, CASE WHEN i <= %1 / 2 THEN 50 ELSE 51 END,
       'CH', 'CHF', 'CHF',
       CASE i % 5 WHEN 0 THEN 1 WHEN 1 THEN 2 WHEN 2 THEN 3 WHEN 3 THEN 4 ELSE 7 END,
       CASE i % 5 WHEN 0 THEN 111 WHEN 3 THEN 144 ELSE 200 END, 5,
       CASE WHEN i <= %1 / 2 THEN '2024-03-15 00:00:00' ELSE '2024-03-22 00:00:00' END,
       100 + i * 0.05, 0, -1, '210000000003139471430009017', 'Rechnung ' || i, '', '', '',
       'Anna Weber', '8143 Stallikon'
FROM n;
)sql")
        .arg(kPayments);
}

// The floor: the rows the writer reads (its payments query, in SQLite's words).
const char* const kBareSelect =
    "SELECT d.DEB_ContractId, d.DEB_AccountNr, d.DEB_Name, d.DEB_Address1, d.DEB_Address2, "
    "d.DEB_ZIP, d.DEB_City, p.PAY_Id, p.PAY_SubOrderId, p.PAY_Type, p.PAY_SubType, p.PAY_State, "
    "p.PAY_DueDate, p.PAY_AmountCHF, p.PAY_AmountFC, p.PAY_AmountInCHF, p.PAY_ReferenceNr, "
    "p.PAY_Communication1, p.PAY_Communication2, p.PAY_Communication3, p.PAY_Communication4, "
    "p.PAY_Communication5, p.PAY_Beneficiary1, p.PAY_Beneficiary2, p.PAY_Salary, "
    "p.PAY_PersonalDelivery, p.PAY_CountryCode, p.PAY_CurrencyCode, "
    "p.PAY_CurrencyCodeRecipient, p.PAY_ErrorCode, p.PAY_HostId, t.BOK_Text, "
    "c.CRE_PostAccountNr, c.CRE_BankAccountNr, c.CRE_Name, c.CRE_Address1, c.CRE_Address2, "
    "c.CRE_ZIP, c.CRE_City, b.BNK_ClearingNr, b.BNK_PostAccountNr, b.BNK_Name, b.BNK_Address1, "
    "b.BNK_Address2, b.BNK_ZIP, b.BNK_City, b.BNK_Foreign, b.BNK_SWIFT, s.SOD_Id, "
    "s.SOD_ReferenceId FROM Orders o JOIN SubOrders s ON o.ORD_Id = s.SOD_OrderId "
    "JOIN Payments p ON s.SOD_Id = p.PAY_SubOrderId JOIN Debitors d ON d.DEB_Id = p.PAY_DebitorId "
    "JOIN Creditors c ON c.CRE_Id = p.PAY_CreditorId LEFT JOIN Banks b ON b.BNK_Id = c.CRE_BankId "
    "LEFT JOIN BookingTexts t ON t.BOK_Id = p.PAY_BookingTextId WHERE o.ORD_Id = 50 "
    "ORDER BY s.SOD_Id, p.PAY_Id";

// One order written; the setup outside the timing when timed. False when it was not written.
bool writeOrder(benchmark::State& state, bool timed, Timing& layer, Timing& bare) {
    if (timed)
        state.PauseTiming();
    auto [testDb, db] = openOrderDatabase(orderSql());
    const QString file = testDb->home().file(QStringLiteral("order.ezag"));
    bare += bareSelectTiming(*testDb, kBareSelect);
    if (timed)
        state.ResumeTiming();

    const Stopwatch watch;
    clsEZAGTransfer writer(*db);
    // As the DTA benchmark: the writer's work, without painting its progress window.
    writer.setShowProgress(false);
    const bool ok = writer.Transfer(file, 50, QDateTime(), QStringLiteral("501"),
                                    QStringLiteral("\r\n"), true);
    layer += watch.elapsed();

    if (timed)
        state.PauseTiming();
    const bool written = ok && QFile(file).size() == qint64(kPayments + 4) * 702;
    db.reset();
    testDb.reset();
    if (timed)
        state.ResumeTiming();
    return written;
}

void BM_EzagTransfer(benchmark::State& state) {
    runOrderBenchmark(state, kPayments, writeOrder);
}
BENCHMARK(BM_EzagTransfer)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
