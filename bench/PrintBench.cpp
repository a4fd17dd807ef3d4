// Printing a large payments list: filling the staging table of the detailed list from the
// payments query (10,000 rows, with the owner's columns), the signer columns of 5,000 rows
// against 50,000 signatures, and rendering 10,000 rows to PDF. The floor is bare SQLite copying
// the same rows into the same staging table on the same connection; every benchmark prints
// its ratio to it.
//   print_bench

#include "JetDatabase.h"
#include "JetRecordset.h"
#include "PrintFill.h"
#include "PrintReport.h"
#include "PrintTableRows.h"
#include "PrintTestSupport.h"
#include "ReportData.h"
#include "ReportDefinition.h"
#include "ReportOutput.h"
#include "SqliteStatement.h"
#include "clsPrintGlobal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

namespace {

// Both counts go into bulkSql() and have to move together: signature i belongs to payment 1001 + i
// / 5, so 50,000 signatures cover payments 1001 to 11000, which are exactly the 10,000 ids made
// there.
constexpr int kPayments = 10000;
constexpr int kSignatures = 50000;

// 10,000 payments of client 1 on its three debit accounts, five signatures each.
QString bulkSql() {
    // The modulo terms spread the rows over debitors 1 to 3, creditors 1 to 4, seven types and six
    // states. Payment i = 2 gets id 1002, debitor 3 and EUR with PAY_AmountInCHF 0; i = 3 gets
    // debitor 1 and CHF with -1. The signatures are inserted without a column list, so their four
    // values must follow the column order of the table.
    return QStringLiteral(
               "INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_CountryCode, "
               "PAY_CurrencyCode, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, "
               "PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr, PAY_Communication1, PAY_UUID) "
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "SELECT 1000 + i, 1 + i % 3, 1 + i % 4, 'CH', CASE WHEN i % 3 = 2 THEN 'EUR' ELSE "
               "'CHF' END, 1 + i % 7, 200, 1 + i % 6, printf('2024-%02d-%02d 00:00:00', 1 + i % "
               "12, 1 + i % 28), (i % 5000) + 0.35, (i % 700) + 0.5, CASE WHEN i % 3 = 2 THEN 0 "
               "ELSE -1 END, '', 'Rechnung ' || i, 'B' || i FROM n;\n"
               "INSERT INTO Signatures WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 "
               "FROM n WHERE i < %2 - 1) SELECT 1001 + i / 5, 1 + i % 3, 1 + i % 3, "
               "printf('2024-01-01 10:%02d:00', i % 5) FROM n;\n")
        .arg(kPayments)
        .arg(kSignatures);
}

// Lets the fill call the same clsPrintGlobal code that the signer benchmark calls directly. The
// handle is borrowed and has to be set before Fill() runs.
struct Owner : PrintRecordExtender {
    sqlite3* db = nullptr;
    void CopyRecordExtended(PrintTableRows& rows) override {
        clsPrintGlobal().PAY_CopyRecordExtended(rows, db);
    }
};

// One database, one payments list and one staging table shared by all benchmarks here, so each
// benchmark finds the staging rows its predecessor left. The list is declared after the database
// fixture and is therefore released before it.
struct Fixture {
    PrintFixture f{bulkSql()};
    std::shared_ptr<JetRecordset> list;
    double floorSeconds = 0;

    Fixture() {
        list = f.payments(QStringLiteral("PAY_DueDate"));
        // The floor, timed once: bare SQLite copies the list's rows into the staging table.
        QElapsedTimer t;
        const int runs = 5;
        t.start();
        for (int i = 0; i < runs; ++i)
            runFloor();
        // Total nanoseconds to seconds per run: 250,000,000 ns over 5 runs gives 0.05 s.
        floorSeconds = t.nsecsElapsed() / 1e9 / runs;
    }
    // Empties the staging table and refills it in one transaction, so repeated runs do not pile up
    // rows. Apart from being the yardstick, it serves the signer benchmark as a quick way to a
    // full table. The debitor's account number lands in USD_AccountNr.
    void runFloor() {
        sqlite3* db = f.handle();
        sqlite3_exec(db,
                     "BEGIN; DELETE FROM print.PyEdPAYd;"
                     "INSERT INTO print.PyEdPAYd (PAY_Id, PAY_DebitorId, PAY_Type, PAY_State, "
                     "PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, "
                     "PAY_CurrencyCode, PAY_Communication1, USD_AccountNr, CRE_Name) "
                     "SELECT PAY_Id, PAY_DebitorId, PAY_Type, PAY_State, PAY_DueDate, "
                     "PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_CurrencyCode, "
                     "PAY_Communication1, DEB_AccountNr, CRE_Name FROM Payments INNER JOIN "
                     "Debitors ON DEB_Id = PAY_DebitorId INNER JOIN Creditors ON CRE_Id = "
                     "PAY_CreditorId WHERE DEB_ClientId = 1 ORDER BY PAY_DueDate; COMMIT;",
                     nullptr, nullptr, nullptr);
    }
    // Builds a new PrintFill and Owner on each call, so their construction is part of the measured
    // time, while the source recordset is the shared one. The owner lives on the stack and has to
    // outlast Fill(). Any result but Filled ends the program, so no time is reported for a failed
    // fill.
    void fill() {
        PrintFill fill(f.db().Database());
        fill.SetPrintTable(QStringLiteral("PyEdPAYd"));
        Owner owner;
        owner.db = f.handle();
        fill.SetSrcRecordset(list);
        fill.SetOwner(&owner);
        if (fill.Fill() != PrintFill::Result::Filled)
            qFatal("fill failed: %s", qPrintable(fill.LastError()));
    }
};

// Built on the first call. Each benchmark fetches it before starting its own timer, which keeps
// building the database and timing the floor out of the results.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Takes the seconds of one iteration, not of the whole loop. With a floor of 0.05 s, an iteration
// of 0.2 s gives x_floor 4.
void ratio(benchmark::State& state, double seconds) {
    state.counters["floor_ms"] = fixture().floorSeconds * 1000;
    state.counters["x_floor"] = seconds / fixture().floorSeconds;
}

void BM_Floor_BareSqliteCopy10k(benchmark::State& state) {
    Fixture& fx = fixture();
    QElapsedTimer t;
    t.start();
    for (auto _ : state)
        fx.runFloor();
    // This runs the same copy as the stored floor, so x_floor should come out near 1; the distance
    // from 1 shows how much the timing wavers in this run.
    ratio(state, t.nsecsElapsed() / 1e9 / double(state.iterations()));
}

// The whole fill: one yield per row, field copy by name, then state, kind, bank and signer
// columns of every row.
void BM_PrintFill10k(benchmark::State& state) {
    Fixture& fx = fixture();
    QElapsedTimer t;
    t.start();
    for (auto _ : state)
        fx.fill();
    ratio(state, t.nsecsElapsed() / 1e9 / double(state.iterations()));
    state.counters["rows"] = kPayments;
}

// Signer columns of 5,000 printed rows against 50,000 signatures.
void BM_SignerColumns5kOf50kSignatures(benchmark::State& state) {
    Fixture& fx = fixture();
    // Refills the staging table whatever ran before, then drops the 5,000 lowest rowids to leave
    // half of the rows.
    fx.runFloor();
    sqlite3_exec(fx.f.handle(),
                 "DELETE FROM print.PyEdPAYd WHERE rowid IN (SELECT rowid FROM print.PyEdPAYd "
                 "ORDER BY rowid LIMIT 5000)",
                 nullptr, nullptr, nullptr);
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        // The row access object is rebuilt in each iteration and its cost counts. The table is not
        // refilled in between, so later iterations work on rows that the first has already been
        // through.
        PrintTableRows rows(fx.f.handle(), QStringLiteral("PyEdPAYd"));
        clsPrintGlobal().PAY_CopyRecordExtended(rows, fx.f.handle());
    }
    ratio(state, t.nsecsElapsed() / 1e9 / double(state.iterations()));
    state.counters["rows"] = 5000;
}

// 10,000 detailed rows, grouped and totalled, to a PDF file.
void BM_RenderPdf10k(benchmark::State& state) {
    Fixture& fx = fixture();
    // The fill has to come before ReadRows, which reads the staging table: the signer benchmark
    // leaves only half of the rows there.
    fx.fill();
    ReportFormulas formulas;
    clsPrintGlobal().PAY_SetReportVars(formulas, PrintAccountKind::All);
    PrintReport::AddCommonFormulas(formulas);
    ReportDefinition def;
    ReportData data;
    // Layout and rows are loaded before the timer starts, so the result covers building the
    // renderer and writing the PDF, but not reading the database.
    if (!PrintReport::LoadLayout(QStringLiteral("PyEdPAYd"), def, nullptr) ||
        !PrintReport::ReadRows(fx.f.handle(), QStringLiteral("PyEdPAYd"), data, nullptr))
        qFatal("layout or rows missing");
    const QString pdf = fx.f.testDb().home().file(QStringLiteral("bench.pdf"));
    int pages = 0;
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        ReportRenderer renderer(def, data, formulas.toHash(), PrintReport::Options());
        const ReportResult r = ReportOutput::toPdf(renderer, pdf, QStringLiteral("bench"));
        if (!r.ok)
            qFatal("render failed: %s", qPrintable(r.error));
        pages = r.pages;
    }
    ratio(state, t.nsecsElapsed() / 1e9 / double(state.iterations()));
    state.counters["pages"] = pages;
    // Decimal megabytes of the file left by the last iteration: 2,500,000 bytes show as 2.5.
    state.counters["pdf_MB"] = QFile(pdf).size() / 1e6;
}

// Benchmarks run in the order registered here. The iteration counts are fixed, which keeps the
// library from repeating these slow steps until it finds the times stable.
BENCHMARK(BM_Floor_BareSqliteCopy10k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PrintFill10k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SignerColumns5kOf50kSignatures)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RenderPdf10k)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so the variable must be set
    // before that; the benchmark then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
