// The payment editing window over 100,000 payments (Google Benchmark), offscreen:
// - loading the window to its first painted screen of payments (the list sorted by the
//   beneficiary, its count, the totals line over every payment and the first rows);
// - a header click that re-sorts the payments by amount and keeps the current payment;
// - Select All over every payment.
// Each is measured against the floor in the same run: bare SQLite on the same file with the
// list's statement as the translator makes it (its count and first screen for the first
// screen; the whole ordered result for the re-sort; the keys of every row for Select All), and
// the ratio is printed.

#include "BenchSupport.h"
#include "DbResources.h"
#include "EditPaymentsQueries.h"
#include "EditPaymentsTotals.h"
#include "JetDatabase.h"
#include "JetSqlFunctions.h"
#include "ListBenchSupport.h"
#include "ListTestSupport.h"
#include "ScopedMessageAnswers.h"
#include "clsGridView.h"
#include "frmEditPayments.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// Runs a real frmEditPayments against a shared database and puts a raw SQLite read of the same
// list beside it. Each benchmark first calls data(), so the rows exist before a window is built,
// then sums the window's seconds in one variable and, with the benchmark's timer paused, those of
// bare() in another. The floor's SQL comes from the window's current sort string passed through
// translated(), so both sides order the rows alike. The ratio counter is the first sum over the
// second.
constexpr int kPayments = 100000;

struct Data {
    std::unique_ptr<listtest::ListFixture> fixture;
    sqlite3* bare = nullptr;
};

Data& data() {
    // Built on the first call and kept for the later ones, so the 100,000 payments are generated
    // once for the three benchmarks.
    static Data d = [] {
        Data out;
        out.fixture = std::make_unique<listtest::ListFixture>(kPayments);
        out.bare = benchsupport::openBareListConnection(*out.fixture);
        return out;
    }();
    return d;
}

using benchsupport::seconds;

// Goes through the open database's own translator, so a database must already be set in modGlobal;
// data() comes first in each benchmark.
QString translated(const QString& jet) {
    return modGlobal::Database()->Database()->translator().translate(jet).sql;
}

QString withoutEnd(QString sql) {
    sql = sql.trimmed();
    // bare() puts the statement in parentheses or adds LIMIT after it, and a semicolon left at the
    // end would break both: "SELECT 1; " becomes "SELECT 1".
    while (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    return sql;
}

// Bare SQLite: the count of the statement's rows and its first rows (all rows for -1).
long bare(const QString& sql, int rows, bool count) {
    sqlite3* db = data().bare;
    const QString statement = withoutEnd(sql);
    long total = 0;
    if (count) {
        // Sorting does not change a count, so the text from the last ORDER BY on is cut off. The
        // search runs from the end to pass over one in an earlier subquery; with none found the
        // result is -1 and the whole statement is counted.
        const qsizetype order =
            statement.lastIndexOf(QLatin1String(" ORDER BY "), -1, Qt::CaseInsensitive);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            db,
            ("SELECT COUNT(*) FROM (" + (order > 0 ? statement.left(order) : statement) + ")")
                .toUtf8(),
            -1, &st, nullptr);
        sqlite3_step(st);
        total = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_stmt* st = nullptr;
    // 40 rows add " LIMIT 40"; -1 adds nothing and the whole result is read.
    sqlite3_prepare_v2(
        db, (statement + (rows >= 0 ? " LIMIT " + QString::number(rows) : QString())).toUtf8(), -1,
        &st, nullptr);
    long read = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // Fetching each column as text makes SQLite produce the value, which stepping alone need
        // not do.
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        ++read;
    }
    sqlite3_finalize(st);
    return count ? total : read;
}

// grab() renders the grid at once, so the painting falls inside the measured time instead of
// waiting for the event loop.
void paint(frmEditPayments& w) {
    benchmark::DoNotOptimize(w.grid(0)->viewport()->grab());
}

void BM_EditWindowFirstScreen(benchmark::State& state) {
    data();
    double window = 0, floor = 0;
    long iterations = 0;
    QString sql;
    for (auto _ : state) {
        // A new window for each iteration, so each load starts from nothing. Building and sizing
        // it count in the benchmark's own time but not in the ratio.
        auto w = std::make_unique<frmEditPayments>();
        w->resize(900, 600);
        window += seconds([&] {
            w->Load();
            w->show();
            paint(*w);
        });
        state.PauseTiming();
        if (w->grid(0)->Rows() < kPayments)
            state.SkipWithError("the payments were not listed");
        sql = translated(EditPaymentsQueries::PaymentsStatement(
            EditPaymentsQueries::AccountKind::All, w->gridView(0)->GetSortString(), QString()));
        floor += seconds([&] { bare(sql, 40, true); });
        ++iterations;
        // Destroyed while the timer is paused, so closing the window is not measured.
        w.reset();
        state.ResumeTiming();
    }
    // Seconds to milliseconds per iteration: 0.5 s over 5 iterations gives 100 ms.
    state.counters["floor_ms"] = floor / iterations * 1000;
    state.counters["ratio"] = window / floor;

    // Where the time of one loading goes.
    EditPaymentsQueries::Recordset rs;
    const QString sort =
        QStringLiteral("IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) Asc");
    // These steps run once, after the measured loop, and only go to stderr. The count and the walk
    // use the recordset opened here, so the opening must come first.
    const double open = seconds([&] {
        EditPaymentsQueries::CreateDSPayments(rs, EditPaymentsQueries::AccountKind::All, sort,
                                              QString());
    });
    const double count = seconds([&] { benchmark::DoNotOptimize(rs->FullRecordCount()); });
    const double walk =
        seconds([&] { benchmark::DoNotOptimize(EditPaymentsTotals::TotalText(rs)); });
    // The totals by a statement of their own, without a sort, to compare with the walk through the
    // open recordset.
    const double total = seconds([&] {
        benchmark::DoNotOptimize(
            EditPaymentsTotals::ReadCountAndTotal(EditPaymentsQueries::PaymentsStatement(
                EditPaymentsQueries::AccountKind::All, QString(), QString())));
    });
    const double debitors =
        seconds([&] { benchmark::DoNotOptimize(EditPaymentsQueries::CountDebitors()); });
    std::fprintf(stderr,
                 "loading: open %.1f ms, count %.1f ms, totals %.1f ms (a walk through the rows "
                 "%.1f ms), debit accounts %.1f ms\n",
                 open * 1000, count * 1000, total * 1000, walk * 1000, debitors * 1000);
    rs->Close();
}
BENCHMARK(BM_EditWindowFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EditWindowHeaderResort(benchmark::State& state) {
    data();
    frmEditPayments w;
    w.resize(900, 600);
    w.Load();
    w.show();
    ListGrid* grid = w.grid(0);
    // A row deep in the list, so the current payment is far from the first screen when the order
    // changes.
    grid->SetCurrentRow(61234);
    QHeaderView* header = grid->horizontalHeader();
    const int column = 3; // amount, an IIF expression
    double window = 0, floor = 0;
    long iterations = 0;
    for (auto _ : state) {
        window += seconds([&] {
            // The middle of the section, since a press near its edge would resize the column: at
            // position 200 and width 80, x is 240.
            const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(x, header->height() / 2));
            paint(w);
        });
        state.PauseTiming();
        // Read after the click, because the same window is clicked again each time and the sort
        // may differ from the iteration before.
        const QString sql = translated(EditPaymentsQueries::PaymentsStatement(
            EditPaymentsQueries::AccountKind::All, w.gridView(0)->GetSortString(), QString()));
        floor += seconds([&] { bare(sql, -1, false); });
        ++iterations;
        state.ResumeTiming();
    }
    state.counters["floor_ms"] = floor / iterations * 1000;
    state.counters["ratio"] = window / floor;
}
BENCHMARK(BM_EditWindowHeaderResort)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_EditWindowSelectAll(benchmark::State& state) {
    data();
    // Declared before the window, so it is still there while the window is destroyed.
    ScopedMessageAnswers answers;
    frmEditPayments w;
    w.resize(900, 600);
    w.Load();
    w.show();
    QAction* selectAll = w.action(QStringLiteral("mnuEditSelectAll"));
    double window = 0, floor = 0;
    long iterations = 0;
    for (auto _ : state) {
        // Each iteration starts from an empty selection; the clearing stays out of the ratio.
        w.grid(0)->SelBookmarksRemoveAll();
        window += seconds([&] {
            selectAll->trigger();
            paint(w);
        });
        state.PauseTiming();
        // A smaller selection is accepted once a message has been answered; without one it is an
        // error.
        if (w.grid(0)->SelBookmarks().size() < kPayments && answers.count() == 0)
            state.SkipWithError("not every payment was selected");
        const QString sql = translated(EditPaymentsQueries::PaymentsStatement(
            EditPaymentsQueries::AccountKind::All, w.gridView(0)->GetSortString(), QString()));
        floor += seconds([&] { bare(sql, -1, false); });
        ++iterations;
        state.ResumeTiming();
    }
    // The selection left by the last iteration, which shows how many rows the times stand for.
    state.counters["selected"] = double(w.grid(0)->SelBookmarks().size());
    state.counters["floor_ms"] = floor / iterations * 1000;
    state.counters["ratio"] = window / floor;
}
BENCHMARK(BM_EditWindowSelectAll)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    // The callback releases the fixture explicitly, rather than leaving it to the destruction of
    // statics after main has returned.
    return benchsupport::runOffscreen(argc, argv, false, [] { data().fixture.reset(); });
}
