// Opening the dispatch window (shown, its first list loaded) on a fresh home folder, whose
// settings hold none of the window's keys yet, against the same window on a second start:
// a new home folder with the settings files the first opening left, read by a process that has
// not loaded them yet. Reports the fresh time (the benchmark's own), the second start's
// ("second_ms") and their ratio ("ratio").
//   dispatch_bench

#include "BenchSupport.h"
#include "DispatchTestSupport.h"
#include "TempHome.h"
#include "frmSendOrders.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

double openWindow() {
    return benchsupport::seconds([] {
        frmSendOrders w;
        w.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.CurrentPaymentId());
    });
}

void BM_DispatchWindowFreshHomeVsSecondStart(benchmark::State& state) {
    double fresh = 0, second = 0;
    for (auto _ : state) {
        TempHome home; // the fixture's own, if it makes one, comes on top
        dispatchtest::DispatchFixture fixture;
        const double t = openWindow();
        fresh += t;
        state.SetIterationTime(t);
        // The second start: the settings as the first opening left them (in the home folder
        // the fixture made), in a home folder this process has not read yet.
        const QDir first(QString::fromLocal8Bit(qgetenv("QUILLORA_HOME")));
        TempHome again;
        for (const QString& name : first.entryList({QStringLiteral("*.reg")}))
            QFile::copy(first.filePath(name), again.file(name));
        second += openWindow();
    }
    const double n = double(state.iterations());
    state.counters["fresh_ms"] = fresh * 1e3 / n;
    state.counters["second_ms"] = second * 1e3 / n;
    state.counters["ratio"] = second > 0 ? fresh / second : 0;
}
BENCHMARK(BM_DispatchWindowFreshHomeVsSecondStart)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runOffscreen(argc, argv, true);
}
