// Importing a DTA file and an EZAG file of 10,000 payments each (detection, staging, the
// creditors, grouping into orders, commit), against the program's own writer producing the
// same file from the same order in the same run: "ratio" is the import's time over the
// writer's.

#include "CExternalOrders.h"
#include "WriterBenchSupport.h"
#include "clsDTATransfer.h"
#include "clsEZAGTransfer.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modResourceString.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPayments = 10000;

// Bank order 50 of the CHF bank account: red slips, ESR, postal instructions, foreign payments
// in EUR by SWIFT and bank transfers.
QString dtaOrderSql() {
    return QStringLiteral(R"sql(
UPDATE Creditors SET CRE_BankAccountNr = 'AT611904300234573201' WHERE CRE_Id = 4;
UPDATE Creditors SET CRE_PostAccountNr = '01-12345-3' WHERE CRE_Id = 1;
INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name,
                       CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City) VALUES
    (7, 1, '80-151-4', '', 'Gemeinde Küsnacht', 'Obere Dorfstrasse 12', '', 8700, 'Küsnacht ZH');
INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_State, ORD_Type) VALUES (50, 1, 1, 0);
INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId, SOD_DueDate, SOD_CurrencyCode) VALUES
    (50, 50, 2, '2024-03-15 00:00:00', 'CHF'), (51, 50, 2, '2024-03-22 00:00:00', 'CHF');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO Payments (PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, PAY_CurrencyCode, PAY_Type,
                      PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC,
                      PAY_AmountInCHF, PAY_ReferenceNr, PAY_Communication1, PAY_Instruction1,
                      PAY_Beneficiary1, PAY_Beneficiary2)
SELECT 2, CASE i % 5 WHEN 0 THEN 7 WHEN 1 THEN 1 WHEN 2 THEN 3 WHEN 3 THEN 4 ELSE 2 END,
       CASE WHEN i <= %1 / 2 THEN 50 ELSE 51 END, CASE i % 5 WHEN 3 THEN 'EUR' ELSE 'CHF' END,
       CASE i % 5 WHEN 0 THEN 1 WHEN 1 THEN 2 WHEN 2 THEN 3 WHEN 3 THEN 4 ELSE 7 END,
       CASE i % 5 WHEN 0 THEN 211 WHEN 1 THEN 202 WHEN 2 THEN 103 WHEN 3 THEN 242 ELSE 207 END,
       4, CASE WHEN i <= %1 / 2 THEN '2024-03-15 00:00:00' ELSE '2024-03-22 00:00:00' END,
       100 + i * 0.05, 90 + i * 0.05, CASE i % 5 WHEN 3 THEN 0 ELSE -1 END,
       CASE i % 5 WHEN 1 THEN '210000000003139471430009017' ELSE '' END, 'Rechnung ' || i,
       'Spesen OUR', '', ''
FROM n;
)sql")
        .arg(kPayments);
}

// Postal order 50 of a postal account of contract 50: red slips, ESR, postal instructions,
// foreign payments by SWIFT and bank transfers.
QString ezagOrderSql() {
    return QStringLiteral(R"sql(
INSERT INTO Contracts (CON_Id, CON_ClientId, CON_ContractNr, CON_Institute, CON_Type) VALUES
    (50, 1, '555555', 'POST', 'LIGHT');
INSERT INTO Banks (BNK_Id, BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1, BNK_Address2,
                   BNK_ZIP, BNK_City, BNK_SWIFT) VALUES
    (50, '230', '80-151-4', 'UBS Switzerland AG', 'Bahnhofstrasse 45', '', 8001, 'Zürich',
     'UBSWCHZH80A');
INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, DEB_AccountNr, DEB_Name, DEB_Address1,
                      DEB_Address2, DEB_ZIP, DEB_City) VALUES
    (50, 1, 50, '12-3456-7', 'Käserei Muster AG', 'Dorfstrasse 1', '', 3000, 'Bern');
INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr,
                       CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City) VALUES
    (50, 1, 50, '01-12345-3', 'CH9300762011623852957', 'Elektrizitätswerk', 'Postfach', '', 8050,
     'Zürich');
INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_State, ORD_Type) VALUES (50, 1, 1, 1);
INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId, SOD_DueDate, SOD_CurrencyCode) VALUES
    (50, 50, 50, '2024-03-15 00:00:00', 'CHF'), (51, 50, 50, '2024-03-22 00:00:00', 'CHF');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO Payments (PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, PAY_CountryCode, PAY_CurrencyCode,
                      PAY_CurrencyCodeRecipient, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate,
                      PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,
                      PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4,
                      PAY_Beneficiary1, PAY_Beneficiary2)
SELECT 50, 50, CASE WHEN i <= %1 / 2 THEN 50 ELSE 51 END, 'CH', 'CHF', 'CHF',
       CASE i % 5 WHEN 0 THEN 1 WHEN 1 THEN 2 WHEN 2 THEN 3 WHEN 3 THEN 4 ELSE 7 END,
       CASE i % 5 WHEN 0 THEN 111 WHEN 3 THEN 144 ELSE 200 END, 5,
       CASE WHEN i <= %1 / 2 THEN '2024-03-15 00:00:00' ELSE '2024-03-22 00:00:00' END,
       100 + i * 0.05, 0, -1, '210000000003139471430009017', 'Rechnung ' || i, '', '', '',
       'Anna Weber', '8143 Stallikon'
FROM n;
)sql")
        .arg(kPayments);
}

using Writer = std::function<bool(clsDatabase&, const QString&)>;

// Writes the order (timed as the writer), then imports the file into the same database
// (timed as the import). False when either failed.
bool writeAndImport(const QString& sql, const QString& fileName, const Writer& write,
                    Timing& writer, Timing& import) {
    auto [testDb, db] = openOrderDatabase(TestDatabase::basicFixture() + sql);
    const QString file = testDb->home().file(fileName);
    Stopwatch writing;
    const bool written = write(*db, file);
    writer += writing.elapsed();
    if (!written)
        return false;

    modGlobal::ResetSession();
    modGlobal::SetDatabase(db.get());
    modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
    modGlobal::BuildPaymentQuery();
    db->Execute(QStringLiteral(
        "INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_ContractId, USD_BankId, "
        "USD_AccountNr, USD_Right) SELECT DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, "
        "DEB_AccountNr, 3 FROM Debitors WHERE DEB_ClientId=1;"));
    Stopwatch importing;
    CExternalOrders importer(db.get());
    const bool imported = importer.ReadOrder(file);
    import += importing.elapsed();
    modGlobal::ResetSession();
    db.reset();
    testDb.reset();
    return imported;
}

void run(benchmark::State& state, const QString& sql, const QString& fileName,
         const Writer& write) {
    modResourceString::SetLanguage(9);
    Timing writer, import;
    // The first pass pays for the process's first use of its code and heap.
    {
        Timing w, i;
        if (!writeAndImport(sql, fileName, write, w, i)) {
            state.SkipWithError("the order was not written or not imported");
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        Timing w, i;
        const bool ok = writeAndImport(sql, fileName, write, w, i);
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the order was not written or not imported");
            return;
        }
        writer += w;
        import += i;
        state.SetIterationTime(i.wall);
    }
    const double n = double(state.iterations());
    state.counters["import_ms"] = import.wall / n * 1000;
    state.counters["writer_ms"] = writer.wall / n * 1000;
    state.counters["ratio"] = import.wall / writer.wall;
    state.counters["import_cpu_ms"] = import.cpu / n * 1000;
    state.counters["writer_cpu_ms"] = writer.cpu / n * 1000;
    state.counters["cpu_ratio"] = import.cpu / writer.cpu;
    state.counters["payments_per_s"] = kPayments * n / import.wall;
}

void BM_ImportDTA(benchmark::State& state) {
    run(state, dtaOrderSql(), QStringLiteral("order.dta"), [](clsDatabase& db, const QString& f) {
        clsDTATransfer writer(&db);
        writer.setShowProgress(false);
        return writer.Transfer(f, QStringLiteral("MUSTR"), QStringLiteral("ORD01"), 50,
                               QDateTime());
    });
}
BENCHMARK(BM_ImportDTA)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_ImportEZAG(benchmark::State& state) {
    run(state, ezagOrderSql(), QStringLiteral("order.txt"), [](clsDatabase& db, const QString& f) {
        clsEZAGTransfer writer(db);
        writer.setShowProgress(false);
        return writer.Transfer(f, 50, QDateTime(), QStringLiteral("501"), QStringLiteral("\r\n"),
                               true);
    });
}
BENCHMARK(BM_ImportEZAG)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
