#pragma once
// What the payment file writer benchmarks share: a fresh database of one order, opened through
// the program's database object, and the process's peak memory.

#include "TestDatabase.h"
#include "clsDatabase.h"

#include <memory>

struct BenchOrderDatabase {
    std::unique_ptr<TestDatabase> testDb;
    std::unique_ptr<clsDatabase> db;
};

BenchOrderDatabase openOrderDatabase(const QString& fixtureSql);
long peakRssKb();
