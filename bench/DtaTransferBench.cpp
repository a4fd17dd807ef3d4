// Writing the DTA file of one bank order of 10,000 payments: the whole Transfer (payments
// query, records, the update marking the payments, file, total record, commit). Reports payments
// per second, the process's peak resident memory, and the ratio to bare SQLite reading the
// order's rows from the same file.

#include "JetRecordset.h"
#include "WriterBenchSupport.h"
#include "clsDTATransfer.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr int kPayments = 10000;

// One order of the bank debit account 2 of the basic fixture; kinds 1, 2, 3, 4, 5 and 7.
QString orderSql() {
    return QStringLiteral(R"sql(
-- A 20-character IBAN: the foreign payments' account field holds 21 characters.
UPDATE Creditors SET CRE_BankAccountNr = 'AT611904300234573201' WHERE CRE_Id = 4;
-- A red slip's postal account: an ESR participant's "01" number is none.
INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name,
                       CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City) VALUES
    (7, 1, '80-151-4', '', 'Gemeinde Küsnacht', 'Obere Dorfstrasse 12', '', 8700, 'Küsnacht ZH');
INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_State, ORD_Type) VALUES (50, 1, 1, 0);
INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId, SOD_DueDate, SOD_CurrencyCode) VALUES
    (50, 50, 2, '2024-03-15 00:00:00', 'CHF'), (51, 50, 2, '2024-03-22 00:00:00', 'CHF');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO Payments (PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, PAY_BookingTextId,
                      PAY_CurrencyCode, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate,
                      PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,
                      PAY_Communication1, PAY_Instruction1, PAY_Beneficiary1, PAY_Beneficiary2)
SELECT 2, CASE i % 6 WHEN 0 THEN 7 WHEN 3 THEN 4 WHEN 4 THEN 4 WHEN 5 THEN 2 ELSE 1 END,
       CASE WHEN i <= %1 / 2 THEN 50 ELSE 51 END, 1,
       CASE i % 6 WHEN 3 THEN 'EUR' ELSE 'CHF' END,
       CASE i % 6 WHEN 0 THEN 1 WHEN 1 THEN 2 WHEN 2 THEN 3 WHEN 3 THEN 4 WHEN 4 THEN 5 ELSE 7 END,
       CASE i % 6 WHEN 0 THEN 211 ELSE 200 END, 5,
       CASE WHEN i <= %1 / 2 THEN '2024-03-15 00:00:00' ELSE '2024-03-22 00:00:00' END,
       100 + i * 0.05, round(90 + i * 0.0125, 2), CASE i % 6 WHEN 3 THEN 0 ELSE -1 END,
       '210000000003139471430009017', 'Rechnung ' || i, 'Spesen OUR', '', ''
FROM n;
)sql")
        .arg(kPayments);
}

// The floor: the rows the writer reads (its payments query, in SQLite's words).
const char* const kBareSelect =
    "SELECT p.PAY_Id, bd.BNK_ClearingNr, d.DEB_AccountNr, d.DEB_Name, d.DEB_Address1, "
    "d.DEB_Address2, d.DEB_ZIP, d.DEB_City, p.PAY_Type, p.PAY_SubType, p.PAY_State, "
    "p.PAY_DueDate, p.PAY_AmountCHF, p.PAY_AmountFC, p.PAY_AmountInCHF, p.PAY_ReferenceNr, "
    "p.PAY_Communication1, p.PAY_Communication2, p.PAY_Communication3, p.PAY_Communication4, "
    "p.PAY_Instruction1, p.PAY_Instruction2, p.PAY_Instruction3, p.PAY_Instruction4, "
    "p.PAY_Beneficiary1, p.PAY_Beneficiary2, p.PAY_Salary, p.PAY_HostId, p.PAY_CurrencyCode, "
    "c.CRE_PostAccountNr, c.CRE_BankAccountNr, c.CRE_Name, c.CRE_Address1, c.CRE_Address2, "
    "c.CRE_ZIP, c.CRE_City, t.BOK_Text, b.BNK_ClearingNr, b.BNK_PostAccountNr, b.BNK_Name, "
    "b.BNK_Address1, b.BNK_Address2, b.BNK_ZIP, b.BNK_City, b.BNK_SWIFT "
    "FROM Orders o JOIN SubOrders s ON o.ORD_Id = s.SOD_OrderId "
    "JOIN Payments p ON s.SOD_Id = p.PAY_SubOrderId JOIN Debitors d ON d.DEB_Id = p.PAY_DebitorId "
    "JOIN Banks bd ON bd.BNK_Id = d.DEB_BankId JOIN Creditors c ON c.CRE_Id = p.PAY_CreditorId "
    "LEFT JOIN Banks b ON b.BNK_Id = c.CRE_BankId LEFT JOIN BookingTexts t ON t.BOK_Id = "
    "p.PAY_BookingTextId WHERE o.ORD_Id = 50 AND d.DEB_BankId IS NOT NULL "
    "ORDER BY bd.BNK_ClearingNr, p.PAY_DueDate";

// One order written; the setup outside the timing when timed. False when it was not written.
bool writeOrder(benchmark::State& state, bool timed, Timing& layer, Timing& bare) {
    if (timed)
        state.PauseTiming();
    auto [testDb, db] = openOrderDatabase(TestDatabase::basicFixture() + orderSql());
    const QString file = testDb->home().file(QStringLiteral("order.dta"));
    bare += bareSelectTiming(*testDb, kBareSelect);
    if (timed)
        state.ResumeTiming();

    const Stopwatch watch;
    clsDTATransfer writer(db.get());
    writer.setShowProgress(false);
    const bool ok = writer.Transfer(file, QStringLiteral("MUSTR"), QStringLiteral("ORD01"), 50,
                                    QDateTime());
    layer += watch.elapsed();

    if (timed)
        state.PauseTiming();
    const bool written = ok && QFile(file).size() >= qint64(kPayments * 3 + 1) * 128;
    db.reset();
    testDb.reset();
    if (timed)
        state.ResumeTiming();
    return written;
}

void BM_DtaTransfer(benchmark::State& state) {
    runOrderBenchmark(state, kPayments, writeOrder);
}
BENCHMARK(BM_DtaTransfer)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the database layer alone costs the writer: its payments query opened and every value of
// every row read, nothing written. The rest of BM_DtaTransfer is the writer's.
void BM_DtaOrderRowsThroughLayer(benchmark::State& state) {
    Timing layer, bare;
    for (auto _ : state) {
        state.PauseTiming();
        auto [testDb, db] = openOrderDatabase(TestDatabase::basicFixture() + orderSql());
        bare += bareSelectTiming(*testDb, kBareSelect);
        state.ResumeTiming();

        const Stopwatch watch;
        std::shared_ptr<JetRecordset> rs;
        int64_t rows = 0;
        if (db->OpenRecordset(rs, clsDTATransfer::PaymentsSql(50), state.range(0) ? 4 : 8)) {
            if (state.range(0)) {
                rs->MoveLast();
                rs->MoveFirst();
            }
            while (!rs->IsEOF()) {
                for (int i = 0; i < rs->FieldCount(); ++i)
                    benchmark::DoNotOptimize(rs->Value(i));
                ++rows;
                rs->MoveNext();
            }
            rs->Close();
        }
        layer += watch.elapsed();

        state.PauseTiming();
        if (rows != kPayments)
            state.SkipWithError("the order's rows were not read");
        rs.reset();
        db.reset();
        testDb.reset();
        state.ResumeTiming();
    }
    reportRatio(state, layer, bare);
}
// Argument 1: a snapshot, moved to the last row first; 0: forward only, as the writer reads it.
BENCHMARK(BM_DtaOrderRowsThroughLayer)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
