/*
 * Sets up a throwaway database for a test and reaches it from two sides: through the program's own
 * layers, and by plain SQL on the same connection. Session builds the file from the fixture, opens
 * it and makes it the current database, client and language in the global modules, and its
 * destructor resets them. Plugin writes into the home of a Session and registers its host
 * globally, so it has to be declared after the Session and goes away before it. A test then drives
 * a window, reads the tables back with rows, value or state, and compares.
 */
#pragma once
// Shared by the tests of the debit accounts, contracts and balances: a session on the basic
// fixture, plain reads of the file, failures injected by temporary triggers, and the test
// plug-in installed in the test home.

#include "CInstituteItem.h"
#include "COrvexa.h"
#include "ComRuntime.h"
#include "HostTestSupport.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "ShownWindows.h"
#include "TestDatabase.h"
#include "TestOrvexaControl.h"
#include "clsDatabase.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modGlobalSession.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QWidget>
#include <QtTest/QTest>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <stdexcept>

// GoogleTest finds this by the argument's namespace, so it must stay in the global one beside
// QString; inside accountstest it would not be picked up for failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* os) {
    *os << '[' << texts.join(QStringLiteral("; ")).toStdString() << ']';
}

namespace accountstest {

class Session {
public:
    // extraSql is appended to the fixture, so its statements run after the fixture's rows exist
    // and may update them as well as add to them.
    explicit Session(const QString& extraSql = {},
                     int16_t language = modResourceString::LanguageGerman)
        : testDb(TestDatabase::basicFixture() + extraSql) {
        if (!db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(), true,
                           false) ||
            !db.OpenDatabase(true, false, true))
            throw std::runtime_error("database not opened");
        // The reset comes first, so that the database and client set next belong to this session
        // and nothing is left of an earlier one.
        modGlobal::ResetSession();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        // The language goes both into the stored setting and into the loaded texts, so code
        // reading either of them sees the same one.
        modRegistryApp::SetLanguageSetting(language);
        modResourceString::SetLanguage(language);
        if (!modGlobal::RebuildUserDebitors(0))
            throw std::runtime_error("UserDebitors not built");
    }
    // This body runs before the members are destroyed, so the global session is reset while db
    // still exists.
    ~Session() {
        modGlobal::ResetSession();
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
    }

    // The program's own connection, which is why a temporary trigger created through it also hits
    // the program's writes.
    sqlite3* handle() { return db.Database()->handle(); }

    // Every row of a query as "a|b|c", Null as "<null>", read past the program's layers.
    QStringList rows(const QString& sql) {
        // Also serves to change data: an UPDATE or INSERT runs at the first step and gives an
        // empty list. Just the first statement in the text is executed.
        QStringList out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle(), sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(handle()));
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cells;
            // The type is asked before the text, since a Null would otherwise come out as an empty
            // string and look like ''.
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                cells << (sqlite3_column_type(st, c) == SQLITE_NULL
                              ? QStringLiteral("<null>")
                              : QString::fromUtf8(
                                    reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
            out << cells.join(u'|');
        }
        sqlite3_finalize(st);
        return out;
    }
    // No row gives an empty string, a Null gives "<null>", and several columns come joined, as
    // "8800|Thalwil|1".
    QString value(const QString& sql) {
        const QStringList r = rows(sql);
        return r.isEmpty() ? QString() : r.front();
    }
    // The tables a save or delete may touch.
    QStringList state() {
        // One string per table, sorted by the first column, so two snapshots differ by content and
        // not by row order.
        QStringList all;
        for (const char* table : {"Banks", "Debitors", "ESRInfo", "Contracts", "UserDebitors"})
            all << QString::fromLatin1(table) + u':' +
                       rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1;")
                                .arg(QString::fromLatin1(table)))
                           .join(u'\n');
        return all;
    }
    // A write of this kind on the table fails until the session ends.
    void failOn(const QString& operation, const QString& table) {
        // The trigger fires per row, so a statement that matches no row still succeeds. ABORT
        // undoes the failing statement but leaves the transaction open; taking back earlier
        // statements is left to the program's own rollback.
        const QString sql =
            QStringLiteral("CREATE TEMP TRIGGER inject_%1_%2 BEFORE %1 ON %2 BEGIN SELECT "
                           "RAISE(ABORT, 'injected failure'); END;")
                .arg(operation, table);
        char* error = nullptr;
        if (sqlite3_exec(handle(), sql.toUtf8().constData(), nullptr, nullptr, &error) !=
            SQLITE_OK) {
            // The text belongs to SQLite and is copied before it is freed, as the exception
            // outlives it.
            const std::string text = error ? error : "trigger";
            sqlite3_free(error);
            throw std::runtime_error(text);
        }
    }

    // Declared before db, so the file exists when db opens it and is still there when db is
    // destroyed.
    TestDatabase testDb;
    clsDatabase db;
};

// The test plug-in in the session's home: its library in the plug-in folder, its ProgIDs
// registered, two entries: QLPOST serving the postal institute and QLTEST serving TESTBANK
// (balance download, pattern "test*"). The host is made after the entries are written.
class Plugin {
public:
    explicit Plugin(Session& s) {
        const QString folder = s.testDb.home().file(QStringLiteral("plugins"));
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        const QString file = QStringLiteral(QL_ORVEXA_TEST_PLUGIN_FILE);
        library = folder + u'/' + file;
        QFile::copy(QStringLiteral(QL_ORVEXA_TEST_PLUGIN), library);
        ::chmod(QFile::encodeName(library).constData(), 0755);
        const QString progId = QStringLiteral("QlTestOrvexa.Corvexa");
        ComRuntime::progIdTable().store({progId, file});
        handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            throw std::runtime_error(dlerror());
        auto fn = reinterpret_cast<TestOrvexaControlFn>(dlsym(handle, "QlTestOrvexaControl"));
        // The control lives inside the loaded library; it is set back to its defaults so that the
        // recorded calls and prepared results start empty.
        control = fn();
        *control = TestOrvexaControl();
        // The first name under Institute is the one the contracts window lists, even in a French
        // session; Key is what CON_Institute holds.
        hosttest::writePlugin(
            QStringLiteral("QLPOST"),
            hosttest::with(hosttest::completeEntry(QStringLiteral("Post"), progId,
                                                   QStringLiteral("postfinanz*")),
                           {{QStringLiteral("Institute"),
                             QStringLiteral("Post;La Poste;La Posta;Postal bank")},
                            {QStringLiteral("Key"), QStringLiteral("CALVENSTROM")}}));
        hosttest::writePlugin(
            QStringLiteral("QLTEST"),
            hosttest::with(hosttest::completeEntry(QStringLiteral("Test bank"), progId,
                                                   QStringLiteral("test*")),
                           {{QStringLiteral("AccountTotalsAvailable"), 1},
                            {QStringLiteral("Institute"), QStringLiteral("Testbank;Banque test")},
                            {QStringLiteral("Key"), QStringLiteral("TESTBANK")}}));
        host = std::make_unique<COrvexa>();
        modGlobal::SetOrvexa(host.get());
    }
    // The global pointer is cleared before the host dies, so nothing can reach a destroyed host
    // through it.
    ~Plugin() {
        modGlobal::SetOrvexa(nullptr);
        host.reset();
    }
    QString library;
    void* handle = nullptr;
    TestOrvexaControl* control = nullptr;
    std::unique_ptr<COrvexa> host;
};

// Runs a step once, as the next modal window shows, from its own loop.
inline void whenShown(std::function<void()> step) {
    ShownWindows::next<QWidget>([step = std::move(step)](QWidget*) { step(); }, true);
}

// Events are processed between showing and grabbing so that the layout is settled. The window ends
// hidden; a test that goes on using it must show it again.
inline void screenshot(QWidget* window, const QString& name) {
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    window->show();
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/") + name));
    window->hide();
}

} // namespace accountstest
