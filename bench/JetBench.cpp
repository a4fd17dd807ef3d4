// The database layer on a payments table of 100,000 rows: saving them in one transaction,
// opening the payments list of the shell (the 7-level join) up to its first and its last row,
// and finding a row in a dynaset of that size.

#include "JetConstants.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "JetTestSupport.h"
#include "JetWorkspace.h"
#include "TempHome.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace JetTestSupport;

namespace {

// Changing this count also means changing the criteria of BM_FindFirst, which name a row near the
// end of a table of this size.
constexpr int kPayments = 100000;

// The ids created here must cover those that insertPayments computes: creditors 1 to 2000 for i %
// 2000 + 1, debit accounts 1 to 50 for i % 50 + 1, and booking text 1.
QString masterData() {
    QString sql = QStringLiteral(
        "INSERT INTO Currencies VALUES ('CHF', 'Franken'), ('EUR', 'Euro');"
        "INSERT INTO Countries VALUES ('CH', 'Schweiz', 'Suisse', 'Svizzera', 'Switzerland', "
        "'CHF'), ('DE', 'Deutschland', 'Allemagne', 'Germania', 'Germany', 'EUR');"
        "INSERT INTO BookingTexts (BOK_Id, BOK_ClientId, BOK_Text) VALUES (1, 1, 'Miete');"
        "INSERT INTO SortCriterias (SCT_Id, SCT_ClientId, SCT_Text) VALUES (1, 1, 'Privat');");
    for (int b = 1; b <= 20; ++b)
        sql += QStringLiteral("INSERT INTO Banks (BNK_Id, BNK_ClearingNr, BNK_Name, BNK_City) "
                              "VALUES (%1, '%2', 'Bank %1', 'Zürich');")
                   .arg(b)
                   .arg(700 + b);
    // d % 20 + 1 stays within the bank ids 1 to 20: account 19 gets bank 20, account 20 gets bank
    // 1.
    for (int d = 1; d <= 50; ++d)
        sql += QStringLiteral("INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_BankId, "
                              "USD_AccountNr, USD_Name) VALUES (%1, 1, %2, '01-%1-6', 'Konto');")
                   .arg(d)
                   .arg(d % 20 + 1);
    // Every third creditor has no bank (3, 6, ... 1998), so the list also has to deal with
    // payments whose creditor's bank is NULL; creditor 4 gets bank 5.
    for (int c = 1; c <= 2000; ++c)
        sql += QStringLiteral("INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, CRE_Name, "
                              "CRE_ZIP, CRE_City) VALUES (%1, 1, %2, 'Kreditor %1', 8000, "
                              "'Zürich');")
                   .arg(c)
                   .arg(c % 3 ? QString::number(c % 20 + 1) : QStringLiteral("NULL"));
    return sql;
}

// Saves n payments the way the entry dialog does: AddNew / Update on a dynaset.
void insertPayments(JetWorkspace& ws, JetDatabase& db, int n) {
    // One transaction spans all n rows, so the cost of a commit is paid once and not per payment.
    ws.BeginTrans();
    // The condition matches no payment, so the dynaset starts empty and serves only to add rows.
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Payments WHERE PAY_Id = 0"),
                               Jet::dbOpenDynaset);
    for (int i = 0; i < n; ++i) {
        rs->AddNew();
        rs->SetValue(QStringLiteral("PAY_DebitorId"), Variant(int64_t(i % 50 + 1)));
        rs->SetValue(QStringLiteral("PAY_CreditorId"), Variant(int64_t(i % 2000 + 1)));
        // Payments 0, 7, 14 and so on go to Germany in EUR, the others to Switzerland in CHF; the
        // two tests must use the same divisor to keep country and currency together.
        rs->SetValue(QStringLiteral("PAY_CountryCode"), Variant(i % 7 ? "CH" : "DE"));
        rs->SetValue(QStringLiteral("PAY_CurrencyCode"), Variant(i % 7 ? "CHF" : "EUR"));
        rs->SetValue(QStringLiteral("PAY_BookingTextId"), Variant(int64_t(1)));
        rs->SetValue(QStringLiteral("PAY_Type"), Variant::integer(2));
        rs->SetValue(QStringLiteral("PAY_SubType"), Variant::integer(221));
        rs->SetValue(QStringLiteral("PAY_State"), Variant::integer(1));
        // The days run from 1 to 28, so about 3,570 payments share each due date.
        rs->SetValue(QStringLiteral("PAY_DueDate"), Variant::makeDate(2024, 3, 1 + i % 28));
        // The raw value counts ten-thousandths: 100000 is 10.00 and the last of 100,000 payments
        // gets 19.9999.
        rs->SetValue(QStringLiteral("PAY_AmountCHF"), Variant(Currency::fromRaw(100000 + i)));
        rs->SetValue(QStringLiteral("PAY_AmountInCHF"), Variant(true));
        rs->SetValue(QStringLiteral("PAY_ReferenceNr"), Variant(QString::number(1000000 + i)));
        rs->SetValue(QStringLiteral("PAY_Communication1"), Variant("Rechnung"));
        // With an empty beneficiary the list shows the creditor's name instead, which the third
        // criterion of BM_FindFirst relies on.
        rs->SetValue(QStringLiteral("PAY_Beneficiary1"), Variant(""));
        rs->SetValue(QStringLiteral("PAY_Beneficiary2"), Variant(""));
        rs->Update();
    }
    rs->Close();
    ws.CommitTrans();
}

// The members' order matters: they are destroyed in reverse, so the session goes before the
// directory that holds its database file.
struct Fixture {
    TempHome home;
    Session s;
    Fixture() {
        const QString path = home.file(QStringLiteral("bench.db"));
        createDatabase(path, paymentsSchema() + masterData());
        s = open(path);
        insertPayments(*s.workspace, *s.db, kPayments);
    }
};

// Built on the first call and then shared by the reading benchmarks. They call it ahead of their
// timing loop, so filling the table is not measured, and they must leave the rows unchanged for
// one another.
Fixture& filled() {
    static Fixture fixture;
    return fixture;
}

void BM_InsertPayments(benchmark::State& state) {
    for (auto _ : state) {
        // Each pass saves into a new database holding only the master data; creating and opening
        // it is not timed.
        state.PauseTiming();
        auto home = std::make_unique<TempHome>();
        const QString path = home->file(QStringLiteral("insert.db"));
        createDatabase(path, paymentsSchema() + masterData());
        Session s = open(path);
        state.ResumeTiming();
        insertPayments(*s.workspace, *s.db, kPayments);
        state.PauseTiming();
        // The workspace is closed before the home with its file is given up.
        s.workspace->Close();
        home.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPayments);
}
BENCHMARK(BM_InsertPayments)->Unit(benchmark::kMillisecond)->Iterations(1);

// range(0): 0 without ORDER BY, 1 sorted by the country name as the lists do, 2 sorted by
// the due date (no text collation involved).
QString listSql(const benchmark::State& state) {
    const QString order[] = {QString(), QStringLiteral("CTY_Name_D DESC"),
                             QStringLiteral("PAY_DueDate DESC")};
    return paymentsListSql(1, QString(), order[state.range(0)]);
}

void BM_PaymentsListFirstRow(benchmark::State& state) {
    Fixture& f = filled();
    const QString sql = listSql(state);
    for (auto _ : state) {
        auto rs = f.s.db->OpenRecordset(sql, Jet::dbOpenDynaset);
        benchmark::DoNotOptimize(rs->Value(QStringLiteral("PAY_BeneficiaryName")));
        state.PauseTiming();
        rs->Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PaymentsListFirstRow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_PaymentsListLastRow(benchmark::State& state) {
    Fixture& f = filled();
    const QString sql = listSql(state);
    for (auto _ : state) {
        auto rs = f.s.db->OpenRecordset(sql, Jet::dbOpenDynaset);
        rs->MoveLast();
        benchmark::DoNotOptimize(rs->Value(QStringLiteral("PAY_BeneficiaryName")));
        // Proves that the join neither drops nor doubles a payment, for instance one whose
        // creditor has no bank.
        if (rs->RecordCount() != kPayments)
            state.SkipWithError("wrong count");
        state.PauseTiming();
        rs->Close();
        state.ResumeTiming();
    }
}
// The due date order, argument 2, is measured only up to the first row.
BENCHMARK(BM_PaymentsListLastRow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The payments table alone, for comparison with the join.
void BM_PaymentsTableLastRow(benchmark::State& state) {
    Fixture& f = filled();
    for (auto _ : state) {
        auto rs =
            f.s.db->OpenRecordset(QStringLiteral("SELECT * FROM Payments"), Jet::dbOpenDynaset);
        rs->MoveLast();
        benchmark::DoNotOptimize(rs->Value(QStringLiteral("PAY_Id")));
        state.PauseTiming();
        rs->Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PaymentsTableLastRow)->Unit(benchmark::kMillisecond);

// range(0): 0 the key of the payments table, 1 a text column of it (both found through the
// table), 2 a computed and a joined column (evaluated row by row). Matches lie near the end.
void BM_FindFirst(benchmark::State& state) {
    Fixture& f = filled();
    // The list is opened and run to its end outside the loop, so that only the search itself is
    // timed.
    auto rs = f.s.db->OpenRecordset(paymentsListSql(1), Jet::dbOpenDynaset);
    rs->MoveLast();
    // All three name the same payment, the one saved with i = 99989: its id is 99990 as ids count
    // from 1, its reference 1000000 + 99989, its creditor 99989 % 2000 + 1 = 1990. That creditor
    // recurs every 2,000 payments, the time before at id 97990, so PAY_Id > 99000 leaves one
    // match. The name is stored as "Kreditor 1990" and is found only because text compares without
    // regard to case.
    const QString criteria[] = {
        QStringLiteral("PAY_Id = 99990"), QStringLiteral("PAY_ReferenceNr = '1099989'"),
        QStringLiteral("PAY_BeneficiaryName = 'KREDITOR 1990' AND PAY_Id > 99000")};
    const QString& c = criteria[state.range(0)];
    for (auto _ : state) {
        // FindFirst searches from the beginning wherever the last pass left the recordset, so each
        // pass does the same work.
        rs->FindFirst(c);
        if (rs->NoMatch())
            state.SkipWithError("no match");
    }
}
BENCHMARK(BM_FindFirst)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

// The benchmarks register themselves before main starts, so this runs those of every file linked
// in, narrowed by the command line that Initialize reads. The application object comes first, so
// that it exists while they use Qt.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
