#pragma once
// The database the engine's fuzz targets run their input against: the schema with the small
// test data, opened exclusively once per process. Every statement runs under a budget of
// SQLite steps, so an input that only asks for a large cross join ends as an interrupted
// statement instead of a timeout.

#include "TestDatabase.h"

#include <memory>

class JetDatabase;
class JetWorkspace;

class FuzzDatabase {
public:
    static FuzzDatabase& instance();

    JetWorkspace& workspace() { return *m_workspace; }
    JetDatabase& db() { return *m_db; }

    // Starts a new budget for the next input's statements; off: no limit (rolling back).
    void limitSteps(bool on);

private:
    FuzzDatabase();
    TestDatabase m_file;
    std::shared_ptr<JetWorkspace> m_workspace;
    std::shared_ptr<JetDatabase> m_db;
    long m_calls = 0;
    bool m_limited = false;
};
