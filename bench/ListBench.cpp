// A payments list over 100,000 payments with the full payments join (Google Benchmark):
// - open the list window offscreen to its first painted screen (the query with its sort,
//   the row count, the first screen of rows), sorted by the beneficiary (an expression) and by
//   the due date (an indexed column);
// - a header click that re-sorts by due date, finds the current payment again by its key and
//   repaints with it in view.
// Each is measured against the floor in the same run: bare SQLite on the same file (for the
// first screen the list's translated query: its count and its first screen with LIMIT; for the
// re-sort the same join, the whole ordered result stepped to the current payment), and the
// ratio is printed.

#include "BenchSupport.h"
#include "DbResources.h"
#include "JetDatabase.h"
#include "JetSqlFunctions.h"
#include "ListBenchSupport.h"
#include "ListTestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kPayments = 100000;

struct Data {
    std::unique_ptr<listtest::ListFixture> fixture;
    sqlite3* bare = nullptr;
};

Data& data() {
    static Data d = [] {
        Data out;
        out.fixture = std::make_unique<listtest::ListFixture>(kPayments);
        out.bare = benchsupport::openBareListConnection(*out.fixture);
        return out;
    }();
    return d;
}

// The payments join of the lists, in plain SQLite.
const char* kJoin =
    "FROM Payments p JOIN UserDebitors u ON u.USD_DebitorId = p.PAY_DebitorId "
    "LEFT JOIN Banks bk ON bk.BNK_Id = u.USD_BankId "
    "LEFT JOIN Countries ct ON ct.CTY_Code = p.PAY_CountryCode "
    "LEFT JOIN BookingTexts b ON b.BOK_Id = p.PAY_BookingTextId "
    "LEFT JOIN SortCriterias s ON s.SCT_Id = p.PAY_SortCriteriaId "
    "JOIN Creditors c ON c.CRE_Id = p.PAY_CreditorId "
    "LEFT JOIN Banks cb ON cb.BNK_Id = c.CRE_BankId "
    "LEFT JOIN Currencies cr ON cr.CRY_Code = p.PAY_CurrencyCode WHERE u.USD_ClientId = 1 ";
const char* kColumns =
    "SELECT p.PAY_Id, CASE WHEN TRIM(p.PAY_Beneficiary1) = '' OR p.PAY_Beneficiary1 IS NULL "
    "THEN c.CRE_Name ELSE p.PAY_Beneficiary1 END AS Ben, p.PAY_Beneficiary2, "
    "p.PAY_CurrencyCode, p.PAY_AmountCHF, p.PAY_DueDate, u.USD_AccountNr, b.BOK_Text, "
    "s.SCT_Text, bk.BNK_Name, ct.CTY_Name_D, cb.BNK_Name, cr.CRY_Code ";

// Bare SQLite: the count and the first rows of the ordered join; with a key, every row up to
// the one holding it (what finding the current row again costs at the least).
long bareList(const char* orderBy, long key, int screenRows) {
    sqlite3* db = data().bare;
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, (std::string("SELECT COUNT(*) ") + kJoin).c_str(), -1, &count, nullptr);
    sqlite3_step(count);
    const long rows = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(db, (std::string(kColumns) + kJoin + "ORDER BY " + orderBy).c_str(), -1,
                       &list, nullptr);
    long read = 0;
    long position = -1;
    while (sqlite3_step(list) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(list); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(list, c));
        if (key >= 0 && sqlite3_column_int64(list, 0) == key)
            position = read;
        ++read;
        if (read >= screenRows && (key < 0 || position >= 0) && read >= position + screenRows)
            break;
    }
    sqlite3_finalize(list);
    return rows;
}

std::unique_ptr<listtest::PaymentsWindow> newWindow() {
    auto window =
        std::make_unique<listtest::PaymentsWindow>(QStringLiteral("frmBench.grdsPayments"));
    window->resize(1000, 700);
    window->show();
    return window;
}

// Renders the grid as the screen would show it (the offscreen platform paints only on demand).
void paint(listtest::PaymentsWindow& window) {
    benchmark::DoNotOptimize(window.grid->viewport()->grab());
}

using benchsupport::seconds;

// Sorts the window's list ascending by a column through header clicks.
void sortBy(listtest::PaymentsWindow& window, int column) {
    window.view->HeadClick(column);
    if (window.view->GetSortOrder() != QLatin1String("Asc"))
        window.view->HeadClick(column);
}

// Bare SQLite on the same file with the list's query as the translator makes it: the count of
// its rows (the statement without its ORDER BY) and its first screen of rows (with LIMIT, so
// SQLite keeps only the top rows).
long bareFirstScreen(const QString& translated, int screenRows) {
    sqlite3* db = data().bare;
    QString sql = translated.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    const qsizetype order = sql.lastIndexOf(QLatin1String(" ORDER BY "), -1, Qt::CaseInsensitive);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(
        db, ("SELECT COUNT(*) FROM (" + (order > 0 ? sql.left(order) : sql) + ")").toUtf8(), -1,
        &count, nullptr);
    sqlite3_step(count);
    const long rows = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(db, (sql + " LIMIT " + QString::number(screenRows)).toUtf8(), -1, &list,
                       nullptr);
    while (sqlite3_step(list) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(list); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(list, c));
    sqlite3_finalize(list);
    return rows;
}

// The least any list needs for the order alone: bare SQLite on the plain join, the first
// screen of keys in the order asked, without a count or other columns.
void bareSortOnly(const char* orderBy, int screenRows) {
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(data().bare,
                       (std::string("SELECT p.PAY_Id, CASE WHEN TRIM(p.PAY_Beneficiary1) = '' OR "
                                    "p.PAY_Beneficiary1 IS NULL THEN c.CRE_Name ELSE "
                                    "p.PAY_Beneficiary1 END AS Ben ") +
                        kJoin + "ORDER BY " + orderBy + " LIMIT " + std::to_string(screenRows))
                           .c_str(),
                       -1, &list, nullptr);
    while (sqlite3_step(list) == SQLITE_ROW)
        benchmark::DoNotOptimize(sqlite3_column_int64(list, 0));
    sqlite3_finalize(list);
}

// The first screen sorted by a column: 0 the beneficiary (an IIF expression no index serves),
// 4 the due date (which has an index).
void BM_ListFirstScreen(benchmark::State& state) {
    data();
    const int column = int(state.range(0));
    auto window = newWindow();
    sortBy(*window, column);
    const QString translated =
        modGlobal::Database()
            ->Database()
            ->translator()
            .translate(modGlobal::PaymentsQuery(window->view->GetSortString(),
                                                window->view->GetFilterString()))
            .sql;
    if (bareFirstScreen(translated, 40) < kPayments)
        state.SkipWithError("the bare query does not count the payments");
    double list = 0, floor = 0, sortFloor = 0;
    long iterations = 0;
    for (auto _ : state) {
        list += seconds([&] {
            window->load();
            paint(*window);
        });
        state.PauseTiming();
        if (window->grid->Rows() < kPayments || window->grid->listModel()->rowsRead() > 200)
            state.SkipWithError("the list was not read as expected");
        floor += seconds([&] { bareFirstScreen(translated, 40); });
        sortFloor += seconds([&] { bareSortOnly(column == 0 ? "Ben" : "p.PAY_DueDate", 40); });
        ++iterations;
        state.ResumeTiming();
    }
    state.SetLabel(column == 0 ? "by beneficiary" : "by due date");
    state.counters["floor_ms"] = floor / iterations * 1000;
    state.counters["ratio"] = list / floor;
    state.counters["sort_floor_ms"] = sortFloor / iterations * 1000;
    state.counters["rows_read"] = double(window->grid->listModel()->rowsRead());

    // Where the time of one opening goes: the query with its first page, the row count, the
    // reader of the rows; then in the window; then the first scroll past the first page.
    std::shared_ptr<JetRecordset> rs;
    const double open = seconds([&] {
        modGlobal::OpenPaymentsRecordset(rs, window->view->GetSortString(),
                                         window->view->GetFilterString());
    });
    const double count = seconds([&] { benchmark::DoNotOptimize(rs->FullRecordCount()); });
    const double clone = seconds([&] { benchmark::DoNotOptimize(rs->Clone()); });
    rs->Close();
    std::shared_ptr<JetRecordset> reopened;
    const double windowOpen = seconds([&] { reopened = window->open(); });
    const double bind = seconds([&] { window->grid->SetRecordset(reopened); });
    const double draw = seconds([&] { paint(*window); });
    const double scroll = seconds([&] {
        window->grid->SetCurrentRow(kPayments / 2);
        paint(*window);
    });
    std::fprintf(stderr,
                 "first screen %s: open %.1f ms, count %.1f ms, clone %.1f ms; in the window: "
                 "close and open %.1f ms, bind %.1f ms, paint %.1f ms; first scroll to the "
                 "middle %.1f ms\n",
                 column == 0 ? "by beneficiary" : "by due date", open * 1000, count * 1000,
                 clone * 1000, windowOpen * 1000, bind * 1000, draw * 1000, scroll * 1000);
}
BENCHMARK(BM_ListFirstScreen)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ListHeaderClickResort(benchmark::State& state) {
    data();
    auto window = newWindow();
    window->view->HeadClick(0);
    if (window->view->GetSortOrder() != QLatin1String("Asc"))
        window->view->HeadClick(0);
    window->load();
    window->grid->SetCurrentRow(61234);
    const long payId = window->currentPayId();
    QHeaderView* header = window->grid->horizontalHeader();
    const int column = 4; // due date
    double list = 0, floor = 0;
    long iterations = 0;
    for (auto _ : state) {
        list += seconds([&] {
            const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(x, header->height() / 2));
            paint(*window);
        });
        state.PauseTiming();
        if (window->currentPayId() != payId ||
            !window->grid->viewport()->rect().intersects(
                window->grid->visualRect(window->grid->currentIndex())))
            state.SkipWithError("the current payment was not kept in view");
        const bool desc = window->view->GetSortOrder() == QLatin1String("Desc");
        floor += seconds([&] {
            bareList(desc ? "p.PAY_DueDate DESC, p.PAY_Id" : "p.PAY_DueDate, p.PAY_Id", payId, 40);
        });
        ++iterations;
        state.ResumeTiming();
    }
    state.counters["floor_ms"] = floor / iterations * 1000;
    state.counters["ratio"] = list / floor;
}
BENCHMARK(BM_ListHeaderClickResort)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runOffscreen(argc, argv, false, [] { data().fixture.reset(); });
}
