// The postal slips over large master data (Google Benchmark), with 10,000 domestic banks and
// 20,000 creditors of the current client:
// - opening the red slip: the control built, its creditor and bank lists opened, shown;
// - the creditor lookup when the bank account of the last creditor is left (the slip's own
//   focus handling, the search in its creditor list, the blocks filled);
// - the final-beneficiary proposal over 10,000 remembered rows of one creditor.
// Each against the floor in the same run: bare SQLite on the same file running the query the
// step needs, and the ratio printed. The aim is no visible delay: well under 50 ms a step.

#include "BenchSupport.h"
#include "DbResources.h"
#include "JetRecordset.h"
#include "PostalPayees.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "ctlPaybillRed.h"
#include "modGlobal.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

constexpr int kBanks = 10000;
constexpr int kCreditors = 20000;
constexpr int kMemoryRows = 10000;

using benchsupport::seconds;

// Banks with clearing numbers 10001..; creditors alternately paid to a postal account and to a
// bank account (KTO-000002, KTO-000004, ...); creditor 1 of the fixture remembers 10,000
// references 300000000000..., one per 37.
QString largeData() {
    // Placeholders are replaced by hand: the printf formats would read as QString::arg's.
    return TestDatabase::basicFixture() +
           QStringLiteral(
               "INSERT INTO Banks (BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1, "
               "BNK_Address2, BNK_ZIP, BNK_City, BNK_SWIFT, BNK_Foreign, BNK_Invalid) "
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < BANKS) "
               "SELECT printf('%d', 10000 + i), '', printf('Bank %05d', i), 'Platz 1', '', "
               "8001, 'Zürich', '', 0, 0 FROM n;"
               "INSERT INTO Creditors (CRE_ClientId, CRE_BankId, CRE_PostAccountNr, "
               "CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, "
               "CRE_Foreign) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
               "WHERE i < CREDITORS) SELECT 1, CASE i % 2 WHEN 0 THEN 1 ELSE NULL END, CASE i % 2 "
               "WHEN "
               "0 THEN '' ELSE printf('30-%d-1', i) END, CASE i % 2 WHEN 0 THEN "
               "printf('KTO-%06d', i) ELSE '' END, printf('Kreditor %05d', i), 'Weg 1', '', "
               "8001, 'Zürich', 0 FROM n;"
               "INSERT INTO Beneficiaries (BEN_CreditorId, BEN_ReferenceNr, BEN_Beneficiary1, "
               "BEN_Beneficiary2) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
               "n WHERE i < MEMORY) SELECT 1, printf('3%011d', i * 37), printf('Zeile %d', i), "
               "'8001 Zürich' FROM n;")
               .replace(QStringLiteral("BANKS"), QString::number(kBanks))
               .replace(QStringLiteral("CREDITORS"), QString::number(kCreditors))
               .replace(QStringLiteral("MEMORY"), QString::number(kMemoryRows));
}

struct Session {
    Session() : testDb(largeData()) {
        if (!db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(), true,
                           false) ||
            !db.OpenDatabase(true, false, true))
            throw std::runtime_error("database not opened");
        modGlobal::ResetSession();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modRegistryApp::SetLanguageSetting(modResourceString::LanguageGerman);
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        sqlite3_open_v2(testDb.path().toUtf8().constData(), &bare, SQLITE_OPEN_READONLY, nullptr);
        registerDatabaseFunctions(bare);
    }
    ~Session() {
        sqlite3_close(bare);
        modGlobal::ResetSession();
    }
    // Bare SQLite: every column of the rows a query gives, up to limit rows.
    long rows(const std::string& sql, long limit = -1) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(bare, sql.c_str(), -1, &st, nullptr);
        long read = 0;
        while ((limit < 0 || read < limit) && sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++read;
        }
        sqlite3_finalize(st);
        return read;
    }
    TestDatabase testDb;
    clsDatabase db;
    sqlite3* bare = nullptr;
};

std::unique_ptr<ctlPaybillRed> openRedSlip() {
    auto slip = std::make_unique<ctlPaybillRed>();
    std::shared_ptr<JetRecordset> payments, templates;
    int16_t mode = 0;
    bool ptm = false;
    slip->Execute(payments, mode, templates, ptm);
    bool post = true;
    slip->RefreshControl(post);
    slip->show();
    QApplication::processEvents();
    return slip;
}

void BM_RedSlipOpen(benchmark::State& state) {
    Session s;
    double slipTime = 0, floor = 0;
    for (auto _ : state) {
        slipTime += seconds([&] { benchmark::DoNotOptimize(openRedSlip()); });
        state.PauseTiming();
        floor += seconds([&] {
            s.rows("SELECT * FROM Creditors WHERE CRE_ClientId = 1", 1);
            s.rows("SELECT * FROM Banks WHERE NOT BNK_Foreign ORDER BY BNK_Name", 128);
        });
        state.ResumeTiming();
    }
    state.counters["slip_ms"] = slipTime / state.iterations() * 1000;
    state.counters["floor_ms"] = floor / state.iterations() * 1000;
    state.counters["ratio"] = slipTime / floor;
}
BENCHMARK(BM_RedSlipOpen)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RedCreditorLookupOnLeavingTheBankAccount(benchmark::State& state) {
    Session s;
    auto slip = openRedSlip();
    slip->activateWindow();
    auto* account = slip->findChild<QLineEdit*>(QStringLiteral("txtCRE_BankAccountNr"));
    auto* francs = slip->findChild<QLineEdit*>(QStringLiteral("txtPAY_AmountCHF"));
    auto* name = slip->findChild<QLineEdit*>(QStringLiteral("txtCRE_Name"));
    const QString last = QStringLiteral("KTO-%1").arg(kCreditors, 6, 10, QChar(u'0'));
    double lookup = 0, floor = 0;
    for (auto _ : state) {
        state.PauseTiming();
        slip->Clear();
        account->setFocus();
        account->setText(last);
        QApplication::processEvents();
        state.ResumeTiming();
        lookup += seconds([&] {
            francs->setFocus();
            QApplication::processEvents();
        });
        state.PauseTiming();
        if (name->text() != QStringLiteral("Kreditor %1").arg(kCreditors))
            state.SkipWithError("the creditor was not found");
        floor += seconds([&] {
            s.rows("SELECT * FROM Creditors WHERE CRE_ClientId = 1 AND CRE_BankAccountNr = "
                   "'" +
                       last.toStdString() + "' AND CRE_Foreign = 0",
                   1);
            s.rows("SELECT * FROM Banks WHERE BNK_Id = 1", 1);
        });
        state.ResumeTiming();
    }
    state.counters["lookup_ms"] = lookup / state.iterations() * 1000;
    state.counters["floor_ms"] = floor / state.iterations() * 1000;
    state.counters["ratio"] = lookup / floor;
}
BENCHMARK(BM_RedCreditorLookupOnLeavingTheBankAccount)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_BeneficiaryProposal(benchmark::State& state) {
    Session s;
    PostalPayees::BeneficiaryMemory memory(s.db);
    // Shares eleven digits with row 5000 (185000 = 5000 * 37) and five with every row.
    const QString reference = QStringLiteral("300000185009");
    double proposal = 0, floor = 0;
    QString line1, line2;
    for (auto _ : state) {
        proposal += seconds([&] { memory.Propose(1, reference, line1, line2); });
        state.PauseTiming();
        if (line1 != QStringLiteral("Zeile 5000"))
            state.SkipWithError(("proposed " + line1.toStdString()).c_str());
        floor += seconds([&] {
            s.rows("SELECT BEN_ReferenceNr, BEN_Beneficiary1, BEN_Beneficiary2 FROM "
                   "Beneficiaries WHERE BEN_CreditorId = 1 AND BEN_ReferenceNr LIKE '30000%'");
        });
        state.ResumeTiming();
    }
    state.counters["proposal_ms"] = proposal / state.iterations() * 1000;
    state.counters["floor_ms"] = floor / state.iterations() * 1000;
    state.counters["ratio"] = proposal / floor;
}
BENCHMARK(BM_BeneficiaryProposal)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runOffscreen(argc, argv, true);
}
