// Writing the DTA file of one bank order of 10,000 payments: the whole Transfer (payments
// query, records, one row update per payment, file, total record, commit). Reports payments
// per second and the process's peak resident memory.

#include "WriterBenchSupport.h"
#include "clsDTATransfer.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPayments = 10000;

// One order of the bank debit account 2 of the basic fixture; kinds 1, 2, 3, 4, 5 and 7.
QString orderSql() {
    return QStringLiteral(R"sql(
-- A 20-character IBAN: the foreign payments' account field holds 21 characters.
UPDATE Creditors SET CRE_BankAccountNr = 'AT611904300234573201' WHERE CRE_Id = 4;
INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_State, ORD_Type) VALUES (50, 1, 1, 0);
INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId, SOD_DueDate, SOD_CurrencyCode) VALUES
    (50, 50, 2, '2024-03-15 00:00:00', 'CHF'), (51, 50, 2, '2024-03-22 00:00:00', 'CHF');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO Payments (PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, PAY_BookingTextId,
                      PAY_CurrencyCode, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate,
                      PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,
                      PAY_Communication1, PAY_Instruction1, PAY_Beneficiary1, PAY_Beneficiary2)
SELECT 2, CASE i % 6 WHEN 3 THEN 4 WHEN 4 THEN 4 WHEN 5 THEN 2 ELSE 1 END,
       CASE WHEN i <= %1 / 2 THEN 50 ELSE 51 END, 1,
       CASE i % 6 WHEN 3 THEN 'EUR' ELSE 'CHF' END,
       CASE i % 6 WHEN 0 THEN 1 WHEN 1 THEN 2 WHEN 2 THEN 3 WHEN 3 THEN 4 WHEN 4 THEN 5 ELSE 7 END,
       CASE i % 6 WHEN 0 THEN 211 ELSE 200 END, 5,
       CASE WHEN i <= %1 / 2 THEN '2024-03-15 00:00:00' ELSE '2024-03-22 00:00:00' END,
       100 + i * 0.05, 90 + i * 0.0125, CASE i % 6 WHEN 3 THEN 0 ELSE -1 END,
       '210000000003139471430009017', 'Rechnung ' || i, 'Spesen OUR', '', ''
FROM n;
)sql")
        .arg(kPayments);
}

void BM_DtaTransfer(benchmark::State& state) {
    const long before = peakRssKb();
    for (auto _ : state) {
        state.PauseTiming();
        auto [testDb, db] = openOrderDatabase(TestDatabase::basicFixture() + orderSql());
        const QString file = testDb->home().file(QStringLiteral("order.dta"));
        state.ResumeTiming();

        clsDTATransfer writer(db.get());
        writer.setShowProgress(false);
        const bool ok = writer.Transfer(file, QStringLiteral("MUSTR"), QStringLiteral("ORD01"), 50,
                                        QDateTime());

        state.PauseTiming();
        if (!ok || QFile(file).size() < qint64(kPayments * 3 + 1) * 128)
            state.SkipWithError("the order was not written");
        db.reset();
        testDb.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPayments);
    state.counters["peak_rss_MB"] = double(peakRssKb()) / 1024.0;
    state.counters["rss_growth_MB"] = double(peakRssKb() - before) / 1024.0;
}
BENCHMARK(BM_DtaTransfer)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
