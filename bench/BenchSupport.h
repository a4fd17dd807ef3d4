#pragma once
// What the window benchmarks share: the clock around one step and the offscreen main.

#include <QApplication>
#include <QByteArray>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace benchsupport {

// Wall-clock seconds the call takes.
template <typename F> double seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the benchmarks named on the command line under an offscreen application. `testMode`
// keeps the program's own dialogs from waiting for a user; `beforeExit` drops what must go
// while the application still stands (windows, the test database).
inline int runOffscreen(int argc, char** argv, bool testMode,
                        const std::function<void()>& beforeExit = {}) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (testMode)
        qputenv("QUILLORA_TEST_MODE", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
    return 0;
}

} // namespace benchsupport
