/*
 * Opens one database on first use and cuts off input that keeps SQLite busy too long.
 */
#include "FuzzDatabase.h"

#include "JetDatabase.h"
#include "JetEngine.h"
#include "JetWorkspace.h"

#include <sqlite3.h>

namespace {
// Progress calls of 1000 steps each: a few million steps per input.
constexpr long kStepBudget = 4000;
constexpr int kStepsPerCall = 1000;
} // namespace

FuzzDatabase& FuzzDatabase::instance() {
    static FuzzDatabase database;
    return database;
}

FuzzDatabase::FuzzDatabase() : m_file(TestDatabase::basicFixture()) {
    m_workspace = JetEngine::instance().CreateWorkspace(QStringLiteral("fuzz"),
                                                        QStringLiteral("admin"), QString());
    m_db = m_workspace->OpenDatabase(m_file.path(), true);
    // SQLite interrupts the running statement when this callback returns nonzero. The count runs
    // on across statements, so 4000 calls pass and from the 4001st on each one interrupts, until
    // limitSteps clears it.
    sqlite3_progress_handler(
        m_db->handle(), kStepsPerCall,
        [](void* self) -> int {
            auto* d = static_cast<FuzzDatabase*>(self);
            return d->m_limited && ++d->m_calls > kStepBudget ? 1 : 0;
        },
        this);
}

void FuzzDatabase::limitSteps(bool on) {
    m_limited = on;
    m_calls = 0;
}
