// Master data over full lists (Google Benchmark):
// - the bank picker over the whole Swiss clearing master of a demo database: load, position on
//   clearing number 767 and paint the first screen;
// - type-ahead in the creditor list over 20,000 creditors: one typed character, the search for
//   the first matching name and the repaint with it current.
// Each against the floor in the same run: bare SQLite on the same file running the same query
// (count, the ordered rows stepped to the one found) and the ratio printed.

#include "BenchSupport.h"
#include "DbResources.h"
#include "FToolsDataCreditors.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "TempHome.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "frmBankList.h"
#include "modGlobal.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Times two master data windows from user input to painted viewport and sets each time beside a
// bare SQLite pass over the same database file. Each benchmark makes its own database, installs it
// as the global session through openSession, and opens a second, read-only connection for the
// floor. The window's work and the floor alternate within an iteration, with the library's timer
// paused for the floor, and both add up in seconds that become counters at the end. The session is
// global state, so each benchmark resets it before its local database goes out of scope.
constexpr int kCreditors = 20000;

using benchsupport::seconds;

// Throws when either step fails, so no benchmark runs on a half-opened database. The session keeps
// working with the caller's db, which therefore has to outlive its use. Client 1 is also the
// client that the generated creditors and their floor query use.
void openSession(clsDatabase& db, const QString& path) {
    if (!db.Initialize(path, QString(), QStringLiteral("admin"), QString(), true, false) ||
        !db.OpenDatabase(true, false, true))
        throw std::runtime_error("database not opened");
    modGlobal::ResetSession();
    modGlobal::SetDatabase(&db);
    modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
    modRegistryApp::SetLanguageSetting(modResourceString::LanguageGerman);
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

// Read-only, so the floor queries cannot change the file the window is working on. The caller
// closes the connection.
sqlite3* bareConnection(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    registerDatabaseFunctions(db);
    return db;
}

// Bare SQLite: the count and the ordered rows up to the first one that matches, plus a screen.
long bareSteps(sqlite3* db, const std::string& where, const std::string& order,
               const std::function<bool(sqlite3_stmt*)>& match) {
    // Both statements take the same text after FROM, table and condition together, so the count
    // covers exactly the rows listed below.
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + where).c_str(), -1, &count, nullptr);
    sqlite3_step(count);
    benchmark::DoNotOptimize(sqlite3_column_int64(count, 0));
    sqlite3_finalize(count);
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(db, ("SELECT * FROM " + where + " ORDER BY " + order).c_str(), -1, &list,
                       nullptr);
    long read = 0, found = -1;
    while (sqlite3_step(list) == SQLITE_ROW) {
        // Fetching every column as text makes SQLite produce the values, as a list showing them
        // would need.
        for (int c = 0; c < sqlite3_column_count(list); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(list, c));
        if (found < 0 && match(list))
            found = read;
        ++read;
        // The screen includes the match itself: found at position 5, the loop stops once 25 rows
        // are read, positions 5 to 24. Without a match the whole result is read and -1 returned.
        if (found >= 0 && read >= found + 20)
            break;
    }
    sqlite3_finalize(list);
    return found;
}

void BM_BankPickerOpenAndPosition(benchmark::State& state) {
    TempHome home;
    const QString path = home.file(QStringLiteral("Quillora.mdb"));
    QString error;
    if (!createDatabaseFile(path, DatabaseKind::Demo, &error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    clsDatabase db;
    openSession(db, path);
    sqlite3* bare = bareConnection(path);
    double picker = 0, floor = 0;
    long iterations = 0;
    int rows = 0;
    for (auto _ : state) {
        // The window lives inside the timed block, so its construction and destruction count as
        // well; the row count has to be taken before it is gone.
        picker += seconds([&] {
            frmBankList window;
            window.show();
            window.Position(QStringLiteral("767"));
            benchmark::DoNotOptimize(window.grid()->viewport()->grab());
            rows = window.grid()->Rows();
        });
        state.PauseTiming();
        floor += seconds([&] {
            bareSteps(
                bare, "Banks WHERE BNK_ClearingNr <> '' AND NOT BNK_Foreign AND NOT BNK_Invalid",
                "BNK_Name, BNK_City, BNK_ZIP", [](sqlite3_stmt* s) {
                    // Column 1 is picked by position from SELECT *, so this test depends on the
                    // column order of Banks.
                    return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))) ==
                           "767";
                });
        });
        ++iterations;
        state.ResumeTiming();
    }
    state.counters["banks"] = rows;
    state.counters["floor_ms"] = floor / iterations * 1000;
    // Both totals cover the same iterations, so their quotient needs no division by the count.
    state.counters["ratio"] = picker / floor;
    sqlite3_close(bare);
    modGlobal::ResetSession();
}
BENCHMARK(BM_BankPickerOpenAndPosition)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CreditorTypeAheadPerKeystroke(benchmark::State& state) {
    // Names cycling through a few families with a running number; every one has a postal account.
    TestDatabase testDb(
        TestDatabase::basicFixture() +
        QStringLiteral("INSERT INTO Creditors (CRE_ClientId, CRE_PostAccountNr, CRE_BankAccountNr, "
                       "CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign) "
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "%1) SELECT 1, printf('01-%05d-1', i), '', CASE i % 5 WHEN 0 THEN "
                       "'Zimmermann ' WHEN 1 THEN 'Meier ' WHEN 2 THEN 'Bäckerei ' WHEN 3 THEN "
                       "'Müller ' ELSE 'Keller ' END || printf('%05d', i), '', 'Dorfstrasse 1', "
                       "8000, 'Zürich', 0 FROM n;")
            .arg(kCreditors));
    clsDatabase db;
    openSession(db, testDb.path());
    sqlite3* bare = bareConnection(testDb.path());
    FToolsDataCreditors window;
    window.show();
    QApplication::processEvents();
    // Of the generated names only numbers divisible by 5 get this family, so the full text first
    // matches at 19990, then 19995. With kCreditors below 19990 no generated name would match.
    const QString typed = QStringLiteral("Zimmermann 1999");
    double perKey = 0, floor = 0, firstKey = 0, paint = 0;
    long keys = 0;
    for (auto _ : state) {
        // The previous pass left the grid on its match, so focus and current row are put back,
        // untimed, to give each pass the same start.
        state.PauseTiming();
        window.grid()->setFocus();
        window.grid()->SetCurrentRow(0);
        QApplication::processEvents();
        state.ResumeTiming();
        QWidget* target = window.grid();
        for (int i = 0; i < typed.size(); ++i) {
            double drawn = 0;
            // The paint is timed inside the keystroke, so perKey already contains it and the two
            // must not be added.
            const double key = seconds([&] {
                QTest::keyClick(target, typed.at(i).toLatin1());
                drawn =
                    seconds([&] { benchmark::DoNotOptimize(window.grid()->viewport()->grab()); });
            });
            perKey += key;
            paint += drawn;
            if (i == 0)
                firstKey += key;
            // The first key goes to the grid and moves the focus; the remaining 14 characters must
            // go to the widget that now holds it.
            if (i == 0)
                target = QApplication::focusWidget(); // the search strip's text box
            ++keys;
            state.PauseTiming();
            const std::string prefix = typed.left(i + 1).toStdString();
            // The floor searches for the text typed so far. For "Z" it already steps over the
            // 16,000 generated names of the other four families, which sort first.
            floor += seconds([&] {
                bareSteps(bare,
                          "Creditors WHERE CRE_ClientId = 1 AND (CRE_PostAccountNr <> '' AND NOT "
                          "CRE_Foreign)",
                          "CRE_Name", [&prefix](sqlite3_stmt* s) {
                              const char* name =
                                  reinterpret_cast<const char*>(sqlite3_column_text(s, 4));
                              // Searching backwards from position 0 can only match at the start,
                              // which makes this a case-sensitive prefix test; a NULL name never
                              // matches.
                              return name && std::string(name).rfind(prefix, 0) == 0;
                          });
            });
            state.ResumeTiming();
        }
        state.PauseTiming();
        if (auto* box = qobject_cast<QLineEdit*>(target))
            QTest::keyClick(box, Qt::Key_Escape); // closes the search strip
        const QString found =
            window.grid()->model()->index(window.grid()->CurrentRow(), 1).data().toString();
        if (!found.startsWith(typed))
            state.SkipWithError(("type-ahead stopped on " + found.toStdString()).c_str());
        state.ResumeTiming();
    }
    state.counters["per_key_ms"] = perKey / keys * 1000;
    // Each pass has one first key but 15 keys in all, hence the different divisors: 3 passes here,
    // 45 keys for the others.
    state.counters["first_key_ms"] = firstKey / state.iterations() * 1000;
    state.counters["paint_ms"] = paint / keys * 1000;
    state.counters["floor_ms"] = floor / keys * 1000;
    state.counters["ratio"] = perKey / floor;
    sqlite3_close(bare);
    modGlobal::ResetSession();
}
BENCHMARK(BM_CreditorTypeAheadPerKeystroke)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runOffscreen(argc, argv, true);
}
