// Speed of the ESR credits: storing a V11 file of 100,000 credits against bare SQLite inserting
// the same rows in one transaction, and opening the credits window on 100,000 stored credits
// (its first screen) against bare SQLite running the same query for its first screen. Both
// floors are measured in the same run on the same file; the ratio is printed.

#include "BenchSupport.h"

#include "ESRCreditStore.h"
#include "FESRManager.h"
#include "ListGrid.h"
#include "V11File.h"
#include "V11Fixtures.h"

#include "JetDatabase.h"
#include "JetRecordset.h"
#include "JetSqlTranslator.h"
#include "ListGridModel.h"
#include "MQLGlobal.h"
#include "SqliteStatement.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "clsGridView.h"
#include "modGlobal.h"

#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

// Builds a V11 file and a fixture database once, on the first call of data(), and lets both
// benchmarks run on that shared state. Each benchmark sums its own stopwatch seconds for the
// program's path and for bare SQLite on the same connection, then divides the two sums. Both empty
// ESRPayments before filling it, so neither depends on what the other left behind. The database is
// also the program's global one, which is why main drops it before the application goes.
constexpr int kGroups = 10;
constexpr int kPerGroup = 10000;
// 10 groups of 10,000 give 100,000 credits; the total record closing each group is not counted.
// Both benchmarks fail their run when the stored or listed number differs from this.
constexpr int kCredits = kGroups * kPerGroup;

// Members are destroyed in reverse order, so db goes before the fixture whose file it has open.
struct Data {
    std::unique_ptr<TestDatabase> fixture;
    std::unique_ptr<clsDatabase> db;
    QByteArray file;
    QList<V11Record> records;
};

// The function-local static is filled by a lambda on the first call; later calls return the same
// object. Moving the result out keeps the clsDatabase at its heap address, so the pointer handed
// to modGlobal stays valid.
Data& data() {
    static Data d = [] {
        Data out;
        // Debitor 1 gets the participant number the generated credits carry: 01-162-8, with its
        // middle part padded to six digits, is 010001628. Change one and the other must follow.
        out.fixture = std::make_unique<TestDatabase>(
            TestDatabase::basicFixture() +
            QStringLiteral("UPDATE ESRInfo SET ESI_ESRNr='01-162-8' WHERE ESI_DebitorId=1;"));
        out.db = std::make_unique<clsDatabase>();
        out.db->Initialize(out.fixture->path(), QString(), QStringLiteral("admin"), QString(), true,
                           false);
        out.db->OpenDatabase(true, false, true);
        // The window's query reaches the credits through a join with UserDebitors, for client 1
        // and debitor 1. Without this row it would list nothing.
        execSql(out.db->Database()->handle(),
                QStringLiteral("INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, "
                               "USD_ContractId, USD_BankId, USD_AccountNr, USD_Description1, "
                               "USD_Right) SELECT DEB_Id, DEB_ClientId, DEB_ContractId, "
                               "DEB_BankId, DEB_AccountNr, DEB_Description1, 3 FROM Debitors "
                               "WHERE DEB_Id=1"));
        modGlobal::SetDatabase(out.db.get());
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        // Answers each message with 1 at once, so that no message box waits for a user in the
        // middle of a timing.
        MQLGlobal::setMessageHandler([](const MQLGlobal::MessageRequest&) { return 1; });
        QList<QByteArray> records;
        for (int g = 0; g < kGroups; ++g) {
            long long sum = 0;
            for (int i = 0; i < kPerGroup; ++i) {
                // Amounts vary but repeat from run to run: i = 0 gives 100 centimes, i = 1 gives
                // 137, and i = 2703 wraps around to 111 (100,011 % 100,000 + 100).
                const long long centimes = 100 + (i * 37) % 100000;
                sum += centimes;
                // The running number g * kPerGroup + i goes from 0 to 99,999, so no two credits
                // share a reference. The last argument is 120 for i = 0, 3, 6 and so on, otherwise
                // 0.
                records << V11Fixtures::credit("002", "010001628",
                                               QString::number(g * kPerGroup + i), centimes,
                                               "240304", i % 3 ? 0 : 120);
            }
            // The total must agree with the group before it, hence the sum and count gathered
            // above. Starting at 10 keeps the date at six digits and different for each group:
            // 240110 to 240119.
            records << V11Fixtures::total("010001628", sum, kPerGroup,
                                          QByteArray("2401") + QByteArray::number(10 + g), 250);
        }
        out.file = V11Fixtures::file(records);
        // The parsed records are kept so that the bare insert and the window benchmark need not
        // pay for reading the file.
        V11File f;
        f.Read(out.file);
        out.records = f.Records();
        return out;
    }();
    return d;
}

// Empties the table between passes, so that the program and the floor each insert into an empty
// one.
void clear() {
    execSql(data().db->Database()->handle(), QStringLiteral("DELETE FROM ESRPayments"));
}

// The same rows as the store pass writes, by bare SQLite in one transaction.
void bareInsert(const QList<V11Record>& records) {
    sqlite3* db = data().db->Database()->handle();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO ESRPayments (ESR_DebitorId, ESR_FileDate, "
                       "ESR_TransactionType, ESR_ReferenceNr, ESR_Amount, ESR_TransmitDate, "
                       "ESR_ConfirmDate, ESR_DueDate, ESR_CostAmount, ESR_RejectCode, "
                       "ESR_TransmitReference, ESR_MicrofilmNr) VALUES (1, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?)",
                       -1, &st, nullptr);
    QByteArray fileDate;
    for (const V11Record& r : records) {
        // Total records close a group and are not credits, so they give no row.
        if (r.total) {
            fileDate.clear();
            continue;
        }
        const QByteArray type = r.transactionType.toLatin1();
        const QByteArray ref = r.referenceNr.toLatin1();
        const QByteArray tref = r.transmitReference.toLatin1();
        const QByteArray mf = r.microFilmNr.toLatin1();
        const QByteArray rej = r.rejectCode.toLatin1();
        // The zeros in the pattern are literal text, giving midnight in the form 2024-03-04
        // 00:00:00. This one text fills four date columns: parameter 1 here and 5 to 7 below.
        const QByteArray date =
            r.dueDate.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toLatin1();
        sqlite3_bind_text(st, 1, date.constData(), int(date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, type.constData(), int(type.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, ref.constData(), int(ref.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 4, r.amount.toDouble());
        for (int i : {5, 6, 7})
            sqlite3_bind_text(st, i, date.constData(), int(date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 8, r.costAmount.toDouble());
        sqlite3_bind_text(st, 9, rej.constData(), int(rej.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 10, tref.constData(), int(tref.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 11, mf.constData(), int(mf.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        // The statement is prepared once and reset for each row. A reset keeps the old bindings,
        // which is harmless because all eleven are bound again.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

using benchsupport::seconds;

// Reading the file (framing and records), the pre-scan and the store pass.
void BM_V11Store(benchmark::State& state) {
    // Called before the loop, so that building the fixture falls outside the timing.
    Data& d = data();
    double ours = 0, floor = 0;
    long iterations = 0;
    long stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        state.ResumeTiming();
        ours += seconds([&] {
            V11File f;
            f.Read(d.file);
            ESRCreditStore store(*d.db);
            // The scan comes first because the store pass takes the group lines it returns.
            QList<ESRGroupLine> lines = store.ScanESRFile(f.Records(), false);
            store.StoreESRRecords(f.Records(), lines, 1);
            stored = store.StoredCount();
        });
        state.PauseTiming();
        // The store pass has just filled the table; the floor must start from the same empty
        // state.
        clear();
        floor += seconds([&] { bareInsert(d.records); });
        ++iterations;
        state.ResumeTiming();
    }
    if (stored != kCredits)
        state.SkipWithError("not every credit was stored");
    // Where the time of one reading goes.
    clear();
    // One more pass, outside the loop, times the steps singly for the printed line and leaves the
    // ratio alone. Framing and parsing are run again on their own; they are parts of the read
    // time, not additions to it.
    V11File f;
    const double read = seconds([&] { f.Read(d.file); });
    ESRCreditStore store(*d.db);
    QList<ESRGroupLine> lines;
    const double scan = seconds([&] { lines = store.ScanESRFile(f.Records(), false); });
    const double write = seconds([&] { store.StoreESRRecords(f.Records(), lines, 1); });
    QList<QByteArray> framed;
    const double frame = seconds([&] { framed = V11File::FrameRecords(d.file); });
    const double parse = seconds([&] {
        for (const QByteArray& r : framed) {
            V11Record out;
            V11Record::Parse(r, out);
        }
    });
    std::fprintf(stderr,
                 "V11 store: read %.1f ms (framing %.1f ms, records %.1f ms), pre-scan %.1f ms, "
                 "store pass %.1f ms\n",
                 read * 1000, frame * 1000, parse * 1000, scan * 1000, write * 1000);
    state.counters["credits"] = double(stored);
    state.counters["floor_ms"] = floor / iterations * 1000;
    state.counters["ratio"] = ours / floor;
}
BENCHMARK(BM_V11Store)->Unit(benchmark::kMillisecond)->Iterations(5);

// The credits window on 100,000 stored credits: load and first paint.
void BM_ESRWindowFirstScreen(benchmark::State& state) {
    Data& d = data();
    clear();
    {
        ESRCreditStore store(*d.db);
        QList<ESRGroupLine> lines = store.ScanESRFile(d.records, false);
        store.StoreESRRecords(d.records, lines, 1);
    }
    double ours = 0, floor = 0;
    long iterations = 0;
    int rows = 0;
    for (auto _ : state) {
        auto window = std::make_unique<FESRManager>();
        ours += seconds([&] {
            window->OpenAccounts();
            window->Load();
            window->show();
            // Grabbing the viewport renders it immediately, so the paint is inside the measured
            // time without running the event loop.
            benchmark::DoNotOptimize(window->grdsESR()->viewport()->grab());
        });
        state.PauseTiming();
        // The steps are repeated singly on the loaded window for the printed breakdown; none of
        // this enters the ratio.
        const double dates = seconds([&] { window->FillFileDates(); });
        const double refresh = seconds([&] { window->RefreshCreditList(); });
        const double totals = seconds([&] { window->ShowTotals(); });
        std::shared_ptr<JetRecordset> rs;
        const double open = seconds([&] {
            d.db->OpenRecordset(
                rs,
                QStringLiteral("SELECT ESRPayments.* FROM UserDebitors INNER JOIN ESRPayments ON "
                               "ESRPayments.ESR_DebitorId=UserDebitors.USD_DebitorId WHERE "
                               "UserDebitors.USD_ClientId=1 AND UserDebitors.USD_DebitorId=1 AND "
                               "ESRPayments.ESR_TransactionType<>'AC' ORDER BY ESR_DueDate Asc;"),
                2);
        });
        const double count = seconds([&] { benchmark::DoNotOptimize(rs->FullRecordCount()); });
        rs->Close();
        std::fprintf(stderr,
                     "window: file dates %.1f ms, list %.1f ms (open %.1f ms, count %.1f ms), "
                     "totals %.1f ms\n",
                     dates * 1000, refresh * 1000, open * 1000, count * 1000, totals * 1000);
        state.ResumeTiming();
        state.PauseTiming();
        rows = window->grdsESR()->Rows();
        // Translated before the stopwatch starts, so the floor pays only for SQLite's own work.
        const QString sql = d.db->Database()
                                ->translator()
                                .translate(QStringLiteral(
                                    "SELECT ESRPayments.* FROM UserDebitors INNER JOIN "
                                    "ESRPayments ON ESRPayments.ESR_DebitorId="
                                    "UserDebitors.USD_DebitorId WHERE UserDebitors.USD_ClientId=1 "
                                    "AND UserDebitors.USD_DebitorId=1 AND "
                                    "ESRPayments.ESR_TransactionType<>'AC' ORDER BY ESR_DueDate "
                                    "Asc"))
                                .sql;
        floor += seconds([&] {
            sqlite3* db = d.db->Database()->handle();
            QString base = sql.trimmed();
            while (base.endsWith(u';'))
                base.chop(1);
            // The count needs no sorting, so its text ends before the last ORDER BY. The trailing
            // semicolons had to go first, since the text is put inside brackets and also gets a
            // LIMIT.
            const qsizetype order = base.lastIndexOf(QLatin1String(" ORDER BY "));
            sqlite3_stmt* count = nullptr;
            sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM (" + base.left(order) + ")").toUtf8(), -1,
                               &count, nullptr);
            sqlite3_step(count);
            benchmark::DoNotOptimize(sqlite3_column_int64(count, 0));
            sqlite3_finalize(count);
            sqlite3_stmt* list = nullptr;
            sqlite3_prepare_v2(db, (base + " LIMIT 40").toUtf8(), -1, &list, nullptr);
            while (sqlite3_step(list) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(list); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(list, c));
            sqlite3_finalize(list);
        });
        // Closing and destroying the window happens while the timing is paused.
        window->close();
        window.reset();
        ++iterations;
        state.ResumeTiming();
    }
    if (rows != kCredits)
        state.SkipWithError("the window does not list every credit");
    state.counters["floor_ms"] = floor / iterations * 1000;
    state.counters["ratio"] = ours / floor;
}
BENCHMARK(BM_ESRWindowFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    // Runs while the application still stands; left to the static's own destructor, both would go
    // only after main had returned. The database is closed before its file's fixture is removed.
    return benchsupport::runOffscreen(argc, argv, true, [] {
        data().db.reset();
        data().fixture.reset();
    });
}
