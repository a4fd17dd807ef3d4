// Cost of one keystroke of the type-ahead search: FindFirst with "LIKE 'text*'" on a dynaset of
// 50,000 creditors sorted by name, for a text found early, one found half-way and one found
// nowhere (every row compared). Linked into jet_bench, whose main runs it:
//   jet_bench --benchmark_filter=FindFirstLike

#include "JetConstants.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "JetTestSupport.h"
#include "JetWorkspace.h"
#include "TempHome.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace JetTestSupport;

namespace {

constexpr int kCreditors = 50000;

struct Fixture {
    TempHome home;
    Session s;
    std::shared_ptr<JetRecordset> rs;
    Fixture() {
        const QString path = home.file(QStringLiteral("FindFirstLike.mdb"));
        createDatabase(
            path,
            paymentsSchema() +
                QStringLiteral("INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_Name, CRE_ZIP, "
                               "CRE_City) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                               "FROM n WHERE i < %1) SELECT i, 1, char(65 + i % 26, "
                               "97 + (i / 26) % 26) || 'ühler ' || printf('%05d', i), 8000, "
                               "'Zürich' FROM n;")
                    .arg(kCreditors));
        s = open(path);
        rs = s.db->OpenRecordset(
            QStringLiteral("SELECT * FROM Creditors WHERE CRE_ClientId = 1 ORDER BY CRE_Name"),
            Jet::dbOpenDynaset);
        rs->MoveLast();
        rs->MoveFirst();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// range(0): 0 "ab" near the start, 1 "mz" half-way, 2 "zzz" nowhere.
void BM_FindFirstLike(benchmark::State& state) {
    Fixture& f = fixture();
    const QString texts[] = {QStringLiteral("ab"), QStringLiteral("mz"), QStringLiteral("zzz")};
    const QString criterion =
        QStringLiteral("CRE_Name LIKE '") + texts[state.range(0)] + QStringLiteral("*'");
    for (auto _ : state) {
        f.rs->FindFirst(criterion);
        benchmark::DoNotOptimize(f.rs->NoMatch());
    }
    if (f.rs->NoMatch() != (state.range(0) == 2))
        state.SkipWithError("unexpected match result");
}
BENCHMARK(BM_FindFirstLike)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
