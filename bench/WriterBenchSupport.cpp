#include "WriterBenchSupport.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

BenchOrderDatabase openOrderDatabase(const QString& fixtureSql) {
    BenchOrderDatabase out;
    out.testDb = std::make_unique<TestDatabase>(fixtureSql);
    out.db = std::make_unique<clsDatabase>();
    out.db->Initialize(out.testDb->path(), QString(), QStringLiteral("admin"), QString(), true,
                       false);
    out.db->OpenDatabase(true, false, true);
    return out;
}

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The writers show a progress window, so the benchmarks need a widget application.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
