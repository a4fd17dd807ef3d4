// The database layer against bare SQLite on the same file, in one run, on the real schema:
// the payments list sorted by due date up to its first row (100,000 payments, 2,000
// creditors), saving 100,000 payments through AddNew / Update in one transaction, and the
// type-ahead FindFirst "LIKE 'ab*'" over 50,000 creditors; the Find methods on the payments list
// with criteria over computed, joined and plain columns. Each reports the layer's time
// (the benchmark's own), the bare time ("bare_ms") and their ratio ("ratio"); the list also
// the time of its first open ("first_open_ms": the text translated and prepared anew).
// Linked into jet_bench:  jet_bench --benchmark_filter=VsBare

#include "DbResources.h"
#include "JetConstants.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "JetSqlTranslator.h"
#include "JetTestSupport.h"
#include "JetWorkspace.h"
#include "TestDatabase.h"
#include "clsDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QRegularExpression>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void exec(sqlite3* db, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

// 2,000 creditors of client 1 (ids from 100), a third of them without a bank.
QString creditorsSql() {
    return QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1999) "
        "INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, CRE_Name, CRE_Address1, "
        "CRE_ZIP, CRE_City, CRE_Foreign) SELECT 100 + i, 1, CASE i % 3 WHEN 0 THEN NULL ELSE "
        "1 + i % 2 END, 'Kreditor ' || i, 'Strasse ' || i, 8000 + i % 100, 'Zürich', 0 FROM n;");
}

// 100,000 payments of the client's two debit accounts, due on 28 days.
QString paymentsSql() {
    return QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
        "INSERT INTO Payments (PAY_DebitorId, PAY_CreditorId, PAY_BookingTextId, "
        "PAY_CountryCode, PAY_CurrencyCode, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, "
        "PAY_AmountCHF, PAY_AmountInCHF, PAY_ReferenceNr, PAY_Communication1, "
        "PAY_Beneficiary1, PAY_Beneficiary2) SELECT 1 + i % 2, 100 + i % 2000, 1, "
        "CASE WHEN i % 7 THEN 'CH' ELSE 'DE' END, CASE WHEN i % 7 THEN 'CHF' ELSE 'EUR' END, "
        "2, 221, 1, printf('2024-03-%02d 00:00:00', 1 + i % 28), 100 + i * 0.05, -1, "
        "'R' || (1000000 + i), 'Rechnung', '', '' FROM n;");
}

const char* const kAuthoriseSql =
    "INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_ContractId, USD_BankId, "
    "USD_AccountNr, USD_Right) SELECT DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, "
    "DEB_AccountNr, 3 FROM Debitors WHERE DEB_ClientId = 1";

// The program's database object on the file, and a bare connection beside it.
struct Pair {
    std::unique_ptr<TestDatabase> file;
    std::unique_ptr<clsDatabase> db;
    sqlite3* bare = nullptr;

    explicit Pair(const QString& fixtureSql) {
        file = std::make_unique<TestDatabase>(TestDatabase::basicFixture() + fixtureSql);
        db = std::make_unique<clsDatabase>();
        db->Initialize(file->path(), QString(), QStringLiteral("admin"), QString(), true, false);
        if (!db->OpenDatabase(true, false, true))
            throw std::runtime_error("open failed");
        bare = file->openConnection();
        // The connection settings the layer uses (a page cache that holds a large save).
        exec(bare, QStringLiteral("PRAGMA cache_size = -65536"));
        exec(bare, DbResources::tempTablesSql());
    }
    ~Pair() {
        sqlite3_close(bare);
        db.reset();
    }
    void authorise() {
        db->Execute(QString::fromLatin1(kAuthoriseSql));
        exec(bare, QString::fromLatin1(kAuthoriseSql));
    }
};

void report(benchmark::State& state, double layer, double bare) {
    const double n = double(state.iterations());
    state.counters["layer_ms"] = layer * 1e3 / n;
    state.counters["bare_ms"] = bare * 1e3 / n;
    state.counters["ratio"] = bare > 0 ? layer / bare : 0;
}

// ---- The payments list sorted by due date, first row

Pair& listFile() {
    static std::unique_ptr<Pair> pair;
    if (!pair) {
        pair = std::make_unique<Pair>(creditorsSql() + paymentsSql());
        pair->authorise();
    }
    return *pair;
}

void BM_SortedListFirstRowVsBare(benchmark::State& state) {
    Pair& p = listFile();
    const QString order[] = {QStringLiteral("PAY_DueDate DESC"), QStringLiteral("PAY_DueDate"),
                             QStringLiteral("PAY_Id DESC")};
    const QString jet = JetTestSupport::paymentsListSql(1, QString(), order[state.range(0)]);
    // Bare: the translator's own output, first row read column by column.
    JetSqlTranslator translator;
    const QByteArray sql = translator.translate(jet).sql.toUtf8();
    double layer = 0, bare = 0, cold = -1;
    for (auto _ : state) {
        auto start = Clock::now();
        std::shared_ptr<JetRecordset> rs;
        p.db->OpenRecordset(rs, jet, Jet::dbOpenDynaset);
        if (!rs || rs->IsEOF()) {
            state.SkipWithError("no rows");
            break;
        }
        for (int i = 0; i < rs->FieldCount(); ++i)
            benchmark::DoNotOptimize(rs->Value(i));
        const double t = secondsSince(start);
        layer += t;
        state.SetIterationTime(t);
        if (cold < 0)
            cold = t; // the first open of this text: translated and prepared anew
        rs->Close();

        start = Clock::now();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(p.bare, sql.constData(), int(sql.size()), &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(st, i));
        sqlite3_finalize(st);
        bare += secondsSince(start);
    }
    report(state, layer, bare);
    state.counters["first_open_ms"] = cold * 1e3;
}
BENCHMARK(BM_SortedListFirstRowVsBare)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- 100,000 payments through AddNew / Update in one transaction

constexpr int kInserted = 100000;

void BM_InsertPaymentsVsBare(benchmark::State& state) {
    double layer = 0, bare = 0;
    for (auto _ : state) {
        Pair p(creditorsSql());
        // Bare first: one prepared INSERT, values bound row by row.
        auto start = Clock::now();
        exec(p.bare, QStringLiteral("BEGIN IMMEDIATE"));
        sqlite3_stmt* st = nullptr;
        const char* insert =
            "INSERT INTO Payments (PAY_DebitorId, PAY_CreditorId, PAY_BookingTextId, "
            "PAY_CountryCode, PAY_CurrencyCode, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, "
            "PAY_AmountCHF, PAY_AmountInCHF, PAY_ReferenceNr, PAY_Communication1, "
            "PAY_Beneficiary1, PAY_Beneficiary2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?)";
        sqlite3_prepare_v2(p.bare, insert, -1, &st, nullptr);
        char date[32], reference[16];
        for (int i = 0; i < kInserted; ++i) {
            sqlite3_bind_int64(st, 1, 1 + i % 2);
            sqlite3_bind_int64(st, 2, 100 + i % 2000);
            sqlite3_bind_int64(st, 3, 1);
            sqlite3_bind_text(st, 4, i % 7 ? "CH" : "DE", 2, SQLITE_STATIC);
            sqlite3_bind_text(st, 5, i % 7 ? "CHF" : "EUR", 3, SQLITE_STATIC);
            sqlite3_bind_int(st, 6, 2);
            sqlite3_bind_int(st, 7, 221);
            sqlite3_bind_int(st, 8, 1);
            snprintf(date, sizeof date, "2024-03-%02d 00:00:00", 1 + i % 28);
            sqlite3_bind_text(st, 9, date, -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 10, double(1000000 + i) / 10000.0);
            sqlite3_bind_int(st, 11, -1);
            snprintf(reference, sizeof reference, "%d", 1000000 + i);
            sqlite3_bind_text(st, 12, reference, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 13, "Rechnung", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 14, "", 0, SQLITE_STATIC);
            sqlite3_bind_text(st, 15, "", 0, SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_DONE)
                state.SkipWithError("bare insert failed");
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        exec(p.bare, QStringLiteral("COMMIT"));
        bare += secondsSince(start);
        // The layer then starts from the same file as it was.
        exec(p.bare, QStringLiteral("DELETE FROM Payments; VACUUM;"));

        start = Clock::now();
        p.db->BeginTrans();
        std::shared_ptr<JetRecordset> rs;
        p.db->OpenRecordset(rs, QStringLiteral("SELECT * FROM Payments WHERE PAY_Id = 0"),
                            Jet::dbOpenDynaset);
        for (int i = 0; i < kInserted; ++i) {
            rs->AddNew();
            rs->SetValue(QStringLiteral("PAY_DebitorId"), Variant(int64_t(1 + i % 2)));
            rs->SetValue(QStringLiteral("PAY_CreditorId"), Variant(int64_t(100 + i % 2000)));
            rs->SetValue(QStringLiteral("PAY_BookingTextId"), Variant(int64_t(1)));
            rs->SetValue(QStringLiteral("PAY_CountryCode"), Variant(i % 7 ? "CH" : "DE"));
            rs->SetValue(QStringLiteral("PAY_CurrencyCode"), Variant(i % 7 ? "CHF" : "EUR"));
            rs->SetValue(QStringLiteral("PAY_Type"), Variant::integer(2));
            rs->SetValue(QStringLiteral("PAY_SubType"), Variant::integer(221));
            rs->SetValue(QStringLiteral("PAY_State"), Variant::integer(1));
            rs->SetValue(QStringLiteral("PAY_DueDate"), Variant::makeDate(2024, 3, 1 + i % 28));
            rs->SetValue(QStringLiteral("PAY_AmountCHF"), Variant(Currency::fromRaw(1000000 + i)));
            rs->SetValue(QStringLiteral("PAY_AmountInCHF"), Variant(true));
            rs->SetValue(QStringLiteral("PAY_ReferenceNr"), Variant(QString::number(1000000 + i)));
            rs->SetValue(QStringLiteral("PAY_Communication1"), Variant("Rechnung"));
            rs->SetValue(QStringLiteral("PAY_Beneficiary1"), Variant(""));
            rs->SetValue(QStringLiteral("PAY_Beneficiary2"), Variant(""));
            rs->Update();
        }
        rs->Close();
        if (!p.db->CommitTrans())
            state.SkipWithError("commit failed");
        const double t = secondsSince(start);
        layer += t;
        state.SetIterationTime(t);
    }
    state.SetItemsProcessed(state.iterations() * kInserted);
    report(state, layer, bare);
}
BENCHMARK(BM_InsertPaymentsVsBare)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- FindFirst "LIKE 'ab*'" over 50,000 creditors

Pair& likeFile() {
    static Pair* pair = new Pair(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
        "INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_Name, CRE_ZIP, CRE_City) SELECT "
        "1000 + i, 1, char(65 + i % 26, 97 + (i / 26) % 26) || 'ühler ' || printf('%05d', i), "
        "8000, 'Zürich' FROM n;"));
    return *pair;
}

// range(0): 0 "ab" near the start, 1 "zzz" nowhere (every row compared).
void BM_FindFirstLikeVsBare(benchmark::State& state) {
    Pair& p = likeFile();
    std::shared_ptr<JetRecordset> rs;
    p.db->OpenRecordset(rs,
                        QStringLiteral("SELECT * FROM Creditors WHERE CRE_ClientId = 1 "
                                       "ORDER BY CRE_Name"),
                        Jet::dbOpenDynaset);
    rs->MoveLast();
    rs->MoveFirst();
    const QString text = state.range(0) == 0 ? QStringLiteral("ab") : QStringLiteral("zzz");
    const QString criterion = QStringLiteral("CRE_Name LIKE '") + text + QStringLiteral("*'");
    // Bare: the same LIKE over the table's rows, every match read (as the layer asks the
    // table before it takes the first match in the recordset's order).
    JetSqlTranslator translator;
    const QByteArray sql = (QStringLiteral("SELECT rowid FROM Creditors WHERE (") +
                            translator.translateCriteria(criterion) + QLatin1Char(')'))
                               .toUtf8();
    double layer = 0, bare = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        rs->FindFirst(criterion);
        benchmark::DoNotOptimize(rs->NoMatch());
        const double t = secondsSince(start);
        layer += t;
        state.SetIterationTime(t);

        start = Clock::now();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(p.bare, sql.constData(), int(sql.size()), &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        bare += secondsSince(start);
    }
    if (rs->NoMatch() != (state.range(0) == 1))
        state.SkipWithError("unexpected match result");
    rs->Close();
    report(state, layer, bare);
}
BENCHMARK(BM_FindFirstLikeVsBare)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- FindFirst / FindNext / FindLast / FindPrevious on the payments list

// The criteria, by the columns they use. The beneficiary name is computed in the list's query
// (the creditor's name unless the payment names one); creditor 1334 is on the payments
// 1235, 3235, ... 99235, five of them above 90,000.
const char* const kFindCriteria[] = {
    "PAY_BeneficiaryName = 'kreditor 1234' AND PAY_Id > 90000", // computed and table column
    "CRE_Name = 'KREDITOR 1234' AND PAY_Id > 90000",            // columns of two joined tables
    "PAY_CurrencyCode = 'eur' AND PAY_Id > 99900",              // one table's columns
};
// The same in the list's statement, which names the computed column by its expression.
const char* const kBareCriteria[] = {
    "IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) = 'kreditor 1234' AND "
    "PAY_Id > 90000",
    kFindCriteria[1],
    kFindCriteria[2],
};
const char* const kFindKinds[] = {"computed", "joined", "plain"};
const char* const kFindMoves[] = {"First", "Next", "Last", "Previous"};

// The list in a total order, so the layer and the bare statement agree on "first".
const QString kFindOrder = QStringLiteral("PAY_DueDate, PAY_Id");

// range(0): the criterion (computed, joined, plain); range(1): FindFirst, FindNext (from the
// first match), FindLast, FindPrevious (from the last match). Bare: the list's statement with
// the criterion added, in the same order (reversed for Last / Previous), its first row (the
// second for Next / Previous).
void BM_FindInPaymentsListVsBare(benchmark::State& state) {
    Pair& p = listFile();
    const QString criterion = QString::fromLatin1(kFindCriteria[state.range(0)]);
    const int move = int(state.range(1));
    const bool backward = move >= 2;
    const bool second = move == 1 || move == 3;
    state.SetLabel(QStringLiteral("%1 %2")
                       .arg(QString::fromLatin1(kFindKinds[state.range(0)]),
                            QString::fromLatin1(kFindMoves[move]))
                       .toStdString());
    std::shared_ptr<JetRecordset> rs;
    p.db->OpenRecordset(rs, JetTestSupport::paymentsListSql(1, QString(), kFindOrder),
                        Jet::dbOpenDynaset);
    rs->MoveLast();
    rs->MoveFirst();
    JetSqlTranslator translator;
    const QString listSql =
        translator
            .translate(JetTestSupport::paymentsListSql(
                1, QString::fromLatin1(kBareCriteria[state.range(0)]),
                backward ? QStringLiteral("PAY_DueDate DESC, PAY_Id DESC") : kFindOrder))
            .sql;
    const QByteArray sql = (QStringLiteral("SELECT PAY_Id FROM (") +
                            QString(listSql).remove(QRegularExpression(QStringLiteral(";\\s*$"))) +
                            QStringLiteral(") LIMIT 1 OFFSET ") + QString::number(second ? 1 : 0))
                               .toUtf8();
    double layer = 0, bare = 0;
    qint64 layerId = -1, bareId = -2;
    for (auto _ : state) {
        // Next and Previous start from the first (last) match.
        if (move == 1)
            rs->FindFirst(criterion);
        else if (move == 3)
            rs->FindLast(criterion);
        auto start = Clock::now();
        switch (move) {
        case 0:
            rs->FindFirst(criterion);
            break;
        case 1:
            rs->FindNext(criterion);
            break;
        case 2:
            rs->FindLast(criterion);
            break;
        default:
            rs->FindPrevious(criterion);
            break;
        }
        const double t = secondsSince(start);
        layer += t;
        state.SetIterationTime(t);
        layerId = rs->NoMatch() ? -1 : rs->Value(QStringLiteral("PAY_Id")).toLong();

        start = Clock::now();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(p.bare, sql.constData(), int(sql.size()), &st, nullptr);
        bareId = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        bare += secondsSince(start);
    }
    if (layerId != bareId || layerId < 0)
        state.SkipWithError(QStringLiteral("layer found %1, bare %2")
                                .arg(layerId)
                                .arg(bareId)
                                .toStdString()
                                .c_str());
    rs->Close();
    report(state, layer, bare);
}
BENCHMARK(BM_FindInPaymentsListVsBare)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
