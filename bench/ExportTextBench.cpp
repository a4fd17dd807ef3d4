// Exporting 100,000 current payments with every field to a text file through the export
// field reader and the text writer, against the floor measured in the same run: bare SQLite
// reading the same rows from the same file plus writing the same bytes. Reports the ratio,
// rows per second and how much the process's peak memory grew during the export (the rows are
// streamed, so it stays small whatever the number of rows). The floor runs the export's own
// statement.

#include "ExportFieldCatalogue.h"
#include "ExportFieldReader.h"
#include "ExportTextWriter.h"
#include "JetConstants.h"
#include "JetRecordset.h"
#include "JetSqlTranslator.h"
#include "MExportQueries.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QFile>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kPayments = 100000;

QString paymentsSql() {
    return QStringLiteral(R"sql(
UPDATE Debitors SET DEB_Saldo = '12''345.60', DEB_SaldoDateTime = '2024-03-01 08:00:00';
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_BookingTextId,
  PAY_SortCriteriaId, PAY_CountryCode, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_Type,
  PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF,
  PAY_ReferenceNr, PAY_Communication1, PAY_Communication2, PAY_Communication3,
  PAY_Communication4, PAY_Communication5, PAY_Instruction1, PAY_Instruction2, PAY_Instruction3,
  PAY_Instruction4, PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_UUID)
SELECT 1000 + i, 1 + i % 3, 1 + i % 4, 1 + i % 2, 1 + i % 2, 'CH', 'CHF', 'CHF', 3,
  CASE i % 3 WHEN 0 THEN 103 ELSE 207 END, 3,
  date('2024-01-01', (i % 365) || ' days') || ' 00:00:00', 10 + i * 0.05, 0, -1,
  '21000000000313947143000901' || (i % 10), 'Rechnung ' || i, 'Kunde Müller', 'März 2024',
  'Zeile 4', 'Zeile 5', 'Anweisung 1', 'Anweisung 2', '', '', 'Bäckerei Zürcher ' || i,
  '8000 Zürich', i % 2, printf('UUID-%08d', i)
FROM n;
)sql")
        .arg(kPayments);
}

class NoCancel : public ExportProgress {
public:
    void Start(long) override {}
    bool Step(long) override { return true; }
};

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Session {
    Session() : testDb(TestDatabase::basicFixture() + paymentsSql()) {
        db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(), true, false);
        db.OpenDatabase(true, false, true);
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        db.Execute(QStringLiteral("DELETE * FROM UserDebitors;"));
        db.Execute(QStringLiteral(
            "INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_ContractId, USD_BankId, "
            "USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, "
            "USD_City, USD_Saldo, USD_SaldoDateTime, USD_Right) SELECT DEB_Id, DEB_ClientId, "
            "DEB_ContractId, DEB_BankId, DEB_AccountNr, DEB_Description1, DEB_Name, "
            "DEB_Address1, DEB_Address2, DEB_ZIP, DEB_City, DEB_Saldo, DEB_SaldoDateTime, 3 "
            "FROM Debitors WHERE DEB_ClientId = 1;"));
    }
    ~Session() { modGlobal::SetDatabase(nullptr); }
    TestDatabase testDb;
    clsDatabase db;
};

// The selection step's list as the wizard holds it when the user presses Export: the dynaset
// of the current payments, its rows counted when the list was shown.
struct SelectionList {
    std::shared_ptr<JetRecordset> records;
    long count = 0;
};

SelectionList openList(clsDatabase& db) {
    SelectionList list;
    if (!db.OpenRecordset(list.records,
                          MExportQueries::CurrentPaymentsQuery(0, QString(), QString(), 1, 7), 2)) {
        std::fprintf(stderr, "open: %s\n", qPrintable(db.LastErrorDescription()));
        return list;
    }
    list.count = list.records->FullRecordCount();
    return list;
}

// The run as the last step makes it with no row chosen: every field, all rows streamed by a
// forward-only reader over the list's statement, the text writer.
bool exportAll(const SelectionList& list, const QString& file) {
    if (!list.records)
        return false;
    QList<int> all;
    for (int n = 1; n <= ExportFieldCatalogue::PaymentFieldCount; ++n)
        all << n;
    std::shared_ptr<JetRecordset> reader = list.records->OpenRecordset(Jet::dbOpenForwardOnly);
    ExportFieldReader fields(*reader, ExportFieldCatalogue::ExportTypePayments, false, all,
                             ExportFieldCatalogue::InitPaymentExportFields(false));
    ExportRows rows(*reader, {}, list.count);
    ExportOptions options;
    NoCancel progress;
    QString error;
    ExportTextWriter writer;
    const bool ok =
        writer.Write(file, rows, fields, options, progress, error) == ExportResult::Done;
    reader->Close();
    // The generated payments and the six of the basic fixture.
    if (!ok || rows.Count() != kPayments + 6)
        std::fprintf(stderr, "export: %s, %ld rows\n", qPrintable(error), rows.Count());
    return ok && rows.Count() == kPayments + 6;
}

// Bare SQLite reads the same rows, then the same bytes go to a file in the same pieces.
// The statement is the export's, as the database layer translates it for SQLite.
double floorSeconds(const TestDatabase& testDb, const QByteArray& sql, const QByteArray& bytes,
                    const QString& file) {
    sqlite3* db = testDb.openConnection();
    char* message = nullptr;
    // The session's own table of the user's accounts, as the program keeps it.
    sqlite3_exec(db,
                 "CREATE TEMP TABLE UserDebitors AS SELECT * FROM main.UserDebitors WHERE 0; "
                 "INSERT INTO temp.UserDebitors (USD_DebitorId, USD_ClientId, USD_ContractId, "
                 "USD_BankId, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, "
                 "USD_Address2, USD_ZIP, USD_City, USD_Saldo, USD_SaldoDateTime, USD_Right) "
                 "SELECT DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, DEB_AccountNr, "
                 "DEB_Description1, DEB_Name, DEB_Address1, DEB_Address2, DEB_ZIP, DEB_City, "
                 "DEB_Saldo, DEB_SaldoDateTime, 3 FROM Debitors WHERE DEB_ClientId = 1;",
                 nullptr, nullptr, &message);
    if (message) {
        std::fprintf(stderr, "floor set-up: %s\n", message);
        sqlite3_free(message);
    }
    const auto start = std::chrono::steady_clock::now();
    sqlite3_stmt* st = nullptr;
    long rows = 0;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(st, i));
            ++rows;
        }
    }
    if (!st)
        std::fprintf(stderr, "floor: %s\n", sqlite3_errmsg(db));
    sqlite3_finalize(st);
    FILE* out = std::fopen(QFile::encodeName(file).constData(), "wb");
    for (qsizetype at = 0; out && at < bytes.size(); at += 1 << 16)
        std::fwrite(bytes.constData() + at, 1,
                    size_t(std::min<qsizetype>(1 << 16, bytes.size() - at)), out);
    if (out)
        std::fclose(out);
    const double seconds = secondsSince(start);
    sqlite3_close(db);
    if (rows != kPayments + 6)
        std::fprintf(stderr, "floor: %ld rows of %s\n", rows, sql.right(900).constData());
    return rows == kPayments + 6 ? seconds : 0;
}

void BM_ExportTextAllFields(benchmark::State& state) {
    Session session;
    const QString file = session.testDb.home().file(QStringLiteral("export.txt"));
    const QString floorFile = session.testDb.home().file(QStringLiteral("floor.txt"));
    const SelectionList list = openList(session.db);
    // Once untimed: the first use of the code, the heap and the code page tables.
    if (!exportAll(list, file)) {
        state.SkipWithError("the export failed");
        return;
    }
    QFile written(file);
    written.open(QIODevice::ReadOnly);
    const QByteArray bytes = written.readAll();
    written.close();
    // The export's statement in SQLite's words, its literals written out.
    JetSqlTranslator translator;
    const QByteArray sql =
        translator.translate(MExportQueries::CurrentPaymentsQuery(0, QString(), QString(), 1, 7))
            .sql.toUtf8();
    const long before = peakRssKb();
    double layer = 0;
    double bare = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!exportAll(list, file))
            state.SkipWithError("the export failed");
        layer += secondsSince(start);
        state.PauseTiming();
        bare += floorSeconds(session.testDb, sql, bytes, floorFile);
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kPayments);
    state.counters["file_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
    state.counters["layer_ms"] = layer * 1e3 / n;
    state.counters["bare_ms"] = bare * 1e3 / n;
    state.counters["ratio"] = bare > 0 ? layer / bare : 0;
    state.counters["rss_growth_MB"] = double(peakRssKb() - before) / 1024.0;
    list.records->Close();
    std::printf("export of %d payments, all fields: %.0f ms, floor %.0f ms, ratio %.2f\n",
                kPayments, layer * 1e3 / n, bare * 1e3 / n, bare > 0 ? layer / bare : 0.0);
}
BENCHMARK(BM_ExportTextAllFields)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
