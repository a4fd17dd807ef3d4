#pragma once
// What the payment file writer benchmarks share: a fresh database of one order, opened through
// the program's database object, and the process's peak memory.

#include "TestDatabase.h"
#include "clsDatabase.h"

#include <benchmark/benchmark.h>

#include <memory>

struct BenchOrderDatabase {
    std::unique_ptr<TestDatabase> testDb;
    std::unique_ptr<clsDatabase> db;
};

BenchOrderDatabase openOrderDatabase(const QString& fixtureSql);
long peakRssKb();

// Seconds bare SQLite takes for sql on the file (own connection): prepare, every row, every
// column read as text. The floor a writer's time is measured against.
double bareSelectSeconds(const TestDatabase& file, const char* sql);

// Reports a writer's time per run against the floor's ("bare_ms", "ratio").
void reportRatio(benchmark::State& state, double layerSeconds, double bareSeconds);
