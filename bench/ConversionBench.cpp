// The conversion of an old database of 50,000 payments and 50,000 archived payments through
// the conversion window, as the conversion program runs it: version 7.0 (identifiers drawn
// and the client named row by row) against version 7.6 of the same size (whole tables copied
// inside the engine), the floor measured in the same run. Each iteration converts both into
// a fresh current database; the counters give the seconds and the ratio.

#include "BenchSupport.h"
#include "CMain.h"
#include "CMainComponent.h"
#include "JetSqlFunctions.h"
#include "MQLGlobal.h"
#include "OldDatabaseBuilder.h"
#include "TestDatabase.h"
#include "frmSuccess.h"
#include "modRegistryApp.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <sqlite3.h>

#include <memory>

namespace {

constexpr int kRows = 50000;
const QString MachineRoot = QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\");

QStringList columnsOf(sqlite3* db, const QString& table) {
    QStringList columns;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?)", -1, &st, nullptr);
    const QByteArray t = table.toUtf8();
    sqlite3_bind_text(st, 1, t.constData(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW)
        columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return columns;
}

// Fills table up to rows copies of its first row, each under its own key (and identifier).
void fill(sqlite3* db, const QString& table, int rows) {
    QStringList select;
    const QStringList columns = columnsOf(db, table);
    for (const QString& c : columns) {
        if (c.compare(u"PAY_Id", Qt::CaseInsensitive) == 0)
            select << QStringLiteral("100000 + n.i");
        else if (c.compare(u"PAY_UUID", Qt::CaseInsensitive) == 0)
            select << QStringLiteral("printf('{%08X-0000-0000-0000-000000000000}', n.i)");
        else
            select << QStringLiteral("t.\"%1\"").arg(c);
    }
    const QString sql =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "%1) INSERT INTO \"%2\" (%3) SELECT %4 FROM n, (SELECT * FROM \"%2\" "
                       "ORDER BY PAY_Id LIMIT 1) AS t")
            .arg(rows - int(1))
            .arg(table,
                 QStringLiteral("\"") + columns.join(QStringLiteral("\", \"")) +
                     QStringLiteral("\""),
                 select.join(QStringLiteral(", ")));
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "%s cannot be filled: %s\n", qPrintable(table), message);
        std::abort();
    }
}

// An old database of the version with the rows of a busy user.
QString oldDatabase(TestDatabase& home, const QString& version) {
    const QString path = home.home().file(QStringLiteral("QUILLY%1.db").arg(version));
    if (QFile::exists(path))
        return path;
    QString error;
    if (!OldDatabaseBuilder::Build(path, version, {}, &error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    registerJetFunctions(db); // the old schema's texts carry the Jet collation
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    fill(db, QStringLiteral("Payments"), kRows);
    fill(db, QStringLiteral("Archive"), kRows);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// Answers the success window as a user would (OK).
class SuccessAnswer : public QObject {
public:
    SuccessAnswer() {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [] {
            if (auto* s = qobject_cast<ConvertQL9::frmSuccess*>(QApplication::activeModalWidget()))
                s->accept();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// Seconds to convert the old database of the version into a fresh current database; false
// in ok when the conversion did not complete.
double convert(TestDatabase& home, const QString& version, bool& ok) {
    const QString old = oldDatabase(home, version);
    TestDatabase current;
    modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("NAME"), current.path(),
                                 MachineRoot, HKEY_LOCAL_MACHINE);
    SuccessAnswer answer;
    int result = 0;
    const double s = benchsupport::seconds([&] {
        CMain main(ConvertQL9::WindowRun());
        result = main.Execute(version, old);
    });
    // Every row converted, each payment and archived payment with an identifier of its own.
    sqlite3* db = current.openConnection();
    for (const char* sql : {"SELECT COUNT(DISTINCT PAY_UUID) FROM Payments",
                            "SELECT COUNT(DISTINCT PAY_UUID) FROM Archive"}) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        ok = ok && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) >= kRows;
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    ok = ok && result == 1;
    return s;
}

void BM_Convert70Against76(benchmark::State& state) {
    static TestDatabase home;
    MQLGlobal::setMessageHandler([](const MQLGlobal::MessageRequest& r) {
        return MQLGlobal::buttonsOfStyle(r.style).value(0, MQLGlobal::vbOK);
    });
    double floor = 0, older = 0;
    bool ok = true;
    for (auto _ : state) {
        floor += convert(home, QStringLiteral("7.6"), ok);
        older += convert(home, QStringLiteral("7.0"), ok);
    }
    const double n = double(state.iterations());
    state.counters["rows"] = 2.0 * kRows;
    state.counters["v76_s"] = floor / n;
    state.counters["v70_s"] = older / n;
    state.counters["v70_ratio"] = older / floor;
    state.counters["ok"] = ok ? 1 : 0;
    MQLGlobal::setMessageHandler({});
}
BENCHMARK(BM_Convert70Against76)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runOffscreen(argc, argv, true);
}
