#pragma once
// Small databases for the engine's tests and benchmarks, made with plain SQLite DDL, and the
// fixtures that give a test its own payments database.

#include "TempHome.h"
#include "Variant.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class JetWorkspace;
class JetDatabase;

namespace JetTestSupport {

// Creates path from the script (Jet functions and collation registered). Throws on failure.
void createDatabase(const QString& path, const QString& script);

// The tables of the payments list with the declared types of the real schema, trimmed to the
// columns the list selects.
QString paymentsSchema();
// A little data: two clients' debit accounts, banks, creditors (one in 'Zürich'), payments.
QString paymentsData();
// The payments list of the shell for one client: the 7-level join, as the program builds it.
QString paymentsListSql(int clientId, const QString& filter = QString(),
                        const QString& orderBy = QString());

struct Session {
    std::shared_ptr<JetWorkspace> workspace;
    std::shared_ptr<JetDatabase> db;
};
Session open(const QString& path, bool exclusive = true, bool readOnly = false);

// The number of the JetError the call raises, 0 when it raises none.
long errorOf(const std::function<void()>& f);

// A test with its own home folder and path ("test.db" there) made from the payments schema,
// data and extraSql().
class PaymentsFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    // More script run after the data.
    virtual QString extraSql() const { return QString(); }

    TempHome home;
    QString path;
};

// The same file, opened exclusively as s.
class PaymentsDatabaseTest : public PaymentsFileTest {
protected:
    void SetUp() override;
    // A value read straight from the file, past the engine.
    Variant raw(const QString& sql);

    Session s;
};

} // namespace JetTestSupport
