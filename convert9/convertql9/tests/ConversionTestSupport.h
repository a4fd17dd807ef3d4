#pragma once
// A conversion set up for a test: a new database made from the schema and reference data, an
// old database in the schema of an earlier version, both opened as the conversion opens
// them, and the steps over them.

#include "ConversionState.h"
#include "ConversionSteps.h"
#include "TestDatabase.h"
#include "clsDatabase.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;

class ConversionFixture {
public:
    ConversionFixture(const QString& version, const QStringList& scenarios = {},
                      const QString& newDatabaseSql = {});
    ~ConversionFixture();

    ConversionState state;
    ConversionSteps steps{state};
    clsDatabase newDatabase;
    clsDatabase oldDatabase;

    QString oldPath() const { return m_oldPath; }
    TestDatabase& newFile() { return m_new; }

    // Plain SQL on the new database's own connection (old attached as "old").
    QVariant value(const QString& sql);
    QList<QVariantList> rows(const QString& sql);
    void exec(const QString& sql);

private:
    TestDatabase m_new;
    QString m_oldPath;
};

// SHA-256 of a file's bytes.
QByteArray fileDigest(const QString& path);

#include <sqlite3.h>

// Runs one disabled test of this program in a new process (the program started again), with
// the environment of this one plus the given variables; returns how it ended. Crash tests
// use it for a conversion that kills itself with SIGKILL at a chosen moment.
struct TestChildEnd {
    bool killed = false; // by SIGKILL
    int exitCode = -1;   // when it ended by itself
};
TestChildEnd runTestChild(const char* test, const QList<QPair<QByteArray, QByteArray>>& env);
