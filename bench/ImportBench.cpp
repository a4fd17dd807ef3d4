// Importing a DTA file and an EZAG file of 10,000 payments each (detection, the check of the
// whole file, staging, the creditors, grouping into orders, commit), also with 10,000
// different beneficiaries, known to the database or new to it, against the program's own writer
// producing the same file from the same order in the same run: "ratio" is the import's time over
// the writer's, the median over the iterations (each writes, then imports); "ratio_of_totals" is
// the summed times' ratio. The machine is shared: a median stands a single disturbed iteration.

#include "CExternalOrders.h"
#include "WriterBenchSupport.h"
#include "clsDTATransfer.h"
#include "clsEZAGTransfer.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modResourceString.h"

#include <QFile>

#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPayments = 10000;
constexpr int kIterations = 7;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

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

// Postal order 50 of a postal account of contract 50: red slips (to a postal account, not to
// the ESR participant number of the others), ESR, postal instructions, foreign payments by
// SWIFT and bank transfers.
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
    (50, 1, 50, '12-3456-0', 'Käserei Muster AG', 'Dorfstrasse 1', '', 3000, 'Bern');
INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr,
                       CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City) VALUES
    (50, 1, 50, '01-12345-3', 'CH9300762011623852957', 'Elektrizitätswerk', 'Postfach', '', 8050,
     'Zürich'),
    (51, 1, NULL, '80-151-4', '', 'Gemeinde Küsnacht', 'Obere Dorfstrasse 12', '', 8700,
     'Küsnacht ZH');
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

// Bank order 50 with every payment to a beneficiary of its own: bank transfers to distinct
// accounts at a bank found by its clearing number, postal instructions to distinct addresses
// and foreign payments to distinct accounts at a bank named by SWIFT. The accounts are padded
// with substr(): a printf() format such as "%017d" would be taken for a place marker of arg().
// Each is an IBAN whose check digits hold (the import refuses any other): 98 less the
// account number followed by the country's letters as digits and "00", modulo 97, which for a
// number i is (i mod 97) * (10^6 mod 97 = 27) + ("121700" or "102900" mod 97 = 62 or 80).
QString dtaDistinctSql() {
    return QStringLiteral(R"sql(
INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_State, ORD_Type) VALUES (50, 1, 1, 0);
INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId, SOD_DueDate, SOD_CurrencyCode) VALUES
    (50, 50, 2, '2024-03-15 00:00:00', 'CHF');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr,
                       CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign)
SELECT 1000 + i, 1, CASE i % 3 WHEN 0 THEN 1 WHEN 2 THEN 3 ELSE NULL END, '',
       CASE i % 3 WHEN 0 THEN 'CH' || substr('0' || (98 - ((i % 97) * 27 + 62) % 97), -2) ||
                      substr('00000000000000000' || i, -17)
                  WHEN 2 THEN 'AT' || substr('0' || (98 - ((i % 97) * 27 + 80) % 97), -2) ||
                      substr('0000000000000000' || i, -16) ELSE '' END,
       'EMPFAENGER ' || i, 'STRASSE ' || i, '', 8000 + i % 900, 'ORT ' || i,
       CASE i % 3 WHEN 2 THEN -1 ELSE 0 END
FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO Payments (PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, PAY_CurrencyCode, PAY_Type,
                      PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC,
                      PAY_AmountInCHF, PAY_Communication1)
SELECT 2, 1000 + i, 50, CASE i % 3 WHEN 2 THEN 'EUR' ELSE 'CHF' END,
       CASE i % 3 WHEN 0 THEN 7 WHEN 1 THEN 3 ELSE 4 END,
       CASE i % 3 WHEN 0 THEN 207 WHEN 1 THEN 103 ELSE 242 END,
       4, '2024-03-15 00:00:00', 100 + i * 0.05, 90 + i * 0.05, CASE i % 3 WHEN 2 THEN 0 ELSE -1 END,
       'Rechnung ' || i
FROM n;
)sql")
        .arg(kPayments);
}

// Postal order 50 with every payment to a beneficiary of its own: postal instructions to
// distinct addresses and bank transfers to distinct accounts.
QString ezagDistinctSql() {
    return QStringLiteral(R"sql(
INSERT INTO Contracts (CON_Id, CON_ClientId, CON_ContractNr, CON_Institute, CON_Type) VALUES
    (50, 1, '555555', 'POST', 'LIGHT');
INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, DEB_AccountNr, DEB_Name, DEB_Address1,
                      DEB_Address2, DEB_ZIP, DEB_City) VALUES
    (50, 1, 50, '12-3456-0', 'Käserei Muster AG', 'Dorfstrasse 1', '', 3000, 'Bern');
INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_State, ORD_Type) VALUES (50, 1, 1, 1);
INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId, SOD_DueDate, SOD_CurrencyCode) VALUES
    (50, 50, 50, '2024-03-15 00:00:00', 'CHF');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr,
                       CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City)
SELECT 1000 + i, 1, CASE i % 2 WHEN 0 THEN 2 ELSE NULL END, '',
       CASE i % 2 WHEN 0 THEN 'CH' || substr('0' || (98 - ((i % 97) * 27 + 62) % 97), -2) ||
                      substr('00000000000000000' || i, -17) ELSE '' END,
       'Empfaenger ' || i, 'Strasse ' || i, '', 8000 + i % 900, 'Ort ' || i
FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO Payments (PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, PAY_CountryCode,
                      PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_Type, PAY_SubType,
                      PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF,
                      PAY_Communication1, PAY_Beneficiary1, PAY_Beneficiary2)
SELECT 50, 1000 + i, 50, 'CH', 'CHF', 'CHF', CASE i % 2 WHEN 0 THEN 1 ELSE 3 END,
       CASE i % 2 WHEN 0 THEN 112 ELSE 103 END, 5, '2024-03-15 00:00:00', 100 + i * 0.05, 0, -1,
       'Rechnung ' || i, 'Empfaenger ' || i, '8000 Ort ' || i
FROM n;
)sql")
        .arg(kPayments);
}

using Writer = std::function<bool(clsDatabase&, const QString&)>;

// Where the file is imported: into the database it was written from (its beneficiaries all
// exist), or into another with the same client and accounts and none of them.
enum class Into { Same, Fresh };

// Writes the order (timed as the writer), then imports the file into the same database
// (timed as the import). False when either failed.
bool writeAndImport(const QString& sql, const QString& fileName, const Writer& write,
                    Timing& writer, Timing& import, Into into = Into::Same,
                    const QString& freshSql = QString()) {
    auto [testDb, db] = openOrderDatabase(TestDatabase::basicFixture() + sql);
    const QString file = testDb->home().file(fileName);
    Stopwatch writing;
    const bool written = write(*db, file);
    writer += writing.elapsed();
    if (!written)
        return false;
    BenchOrderDatabase fresh;
    if (into == Into::Fresh) {
        fresh = openOrderDatabase(TestDatabase::basicFixture() + freshSql);
        db.reset();
        db = std::move(fresh.db);
    }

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
    fresh.testDb.reset();
    testDb.reset();
    return imported;
}

void run(benchmark::State& state, const QString& sql, const QString& fileName, const Writer& write,
         Into into = Into::Same, const QString& freshSql = QString()) {
    modResourceString::SetLanguage(9);
    Timing writer, import;
    std::vector<double> ratios, cpuRatios;
    // The first pass pays for the process's first use of its code and heap.
    {
        Timing w, i;
        if (!writeAndImport(sql, fileName, write, w, i, into, freshSql)) {
            state.SkipWithError("the order was not written or not imported");
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        Timing w, i;
        const bool ok = writeAndImport(sql, fileName, write, w, i, into, freshSql);
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the order was not written or not imported");
            return;
        }
        writer += w;
        import += i;
        ratios.push_back(i.wall / w.wall);
        cpuRatios.push_back(i.cpu / w.cpu);
        state.SetIterationTime(i.wall);
    }
    const double n = double(state.iterations());
    state.counters["import_ms"] = import.wall / n * 1000;
    state.counters["writer_ms"] = writer.wall / n * 1000;
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_of_totals"] = import.wall / writer.wall;
    state.counters["import_cpu_ms"] = import.cpu / n * 1000;
    state.counters["writer_cpu_ms"] = writer.cpu / n * 1000;
    state.counters["cpu_ratio"] = median(cpuRatios);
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
BENCHMARK(BM_ImportDTA)->Unit(benchmark::kMillisecond)->Iterations(kIterations)->UseManualTime();

void BM_ImportEZAG(benchmark::State& state) {
    run(state, ezagOrderSql(), QStringLiteral("order.txt"), [](clsDatabase& db, const QString& f) {
        clsEZAGTransfer writer(db);
        writer.setShowProgress(false);
        return writer.Transfer(f, 50, QDateTime(), QStringLiteral("501"), QStringLiteral("\r\n"),
                               true);
    });
}
BENCHMARK(BM_ImportEZAG)->Unit(benchmark::kMillisecond)->Iterations(kIterations)->UseManualTime();

bool writeDTA(clsDatabase& db, const QString& f) {
    clsDTATransfer writer(&db);
    writer.setShowProgress(false);
    return writer.Transfer(f, QStringLiteral("MUSTR"), QStringLiteral("ORD01"), 50, QDateTime());
}
bool writeEZAG(clsDatabase& db, const QString& f) {
    clsEZAGTransfer writer(db);
    writer.setShowProgress(false);
    return writer.Transfer(f, 50, QDateTime(), QStringLiteral("501"), QStringLiteral("\r\n"), true);
}

// 10,000 payments to 10,000 beneficiaries: all known to the database, or all new to it.
void BM_ImportDTADistinctExisting(benchmark::State& state) {
    run(state, dtaDistinctSql(), QStringLiteral("order.dta"), writeDTA);
}
BENCHMARK(BM_ImportDTADistinctExisting)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations)
    ->UseManualTime();

void BM_ImportDTADistinctNew(benchmark::State& state) {
    run(state, dtaDistinctSql(), QStringLiteral("order.dta"), writeDTA, Into::Fresh);
}
BENCHMARK(BM_ImportDTADistinctNew)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations)
    ->UseManualTime();

// The postal account and its contract, without the beneficiaries.
QString ezagAccountSql() {
    return QStringLiteral(R"sql(
INSERT INTO Contracts (CON_Id, CON_ClientId, CON_ContractNr, CON_Institute, CON_Type) VALUES
    (50, 1, '555555', 'POST', 'LIGHT');
INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, DEB_AccountNr, DEB_Name) VALUES
    (50, 1, 50, '12-3456-0', 'Käserei Muster AG');
)sql");
}

void BM_ImportEZAGDistinctExisting(benchmark::State& state) {
    run(state, ezagDistinctSql(), QStringLiteral("order.txt"), writeEZAG);
}
BENCHMARK(BM_ImportEZAGDistinctExisting)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations)
    ->UseManualTime();

void BM_ImportEZAGDistinctNew(benchmark::State& state) {
    run(state, ezagDistinctSql(), QStringLiteral("order.txt"), writeEZAG, Into::Fresh,
        ezagAccountSql());
}
BENCHMARK(BM_ImportEZAGDistinctNew)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations)
    ->UseManualTime();

} // namespace
