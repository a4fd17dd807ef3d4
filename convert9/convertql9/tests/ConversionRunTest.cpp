// The conversion run end to end: each old-schema fixture converted through the conversion
// window into a canonical dump compared with a golden file; aborts and step errors leave the
// current database byte for byte; restore mode; the client choice; the migration and its
// report; the windows in German and French.

#include "CMain.h"
#include "CMainComponent.h"
#include "CMigrateCitronia.h"
#include "ComRuntime.h"
#include "ConversionTestSupport.h"
#include "ConvertText.h"
#include "FProgress.h"
#include "JetEngine.h"
#include "JetRecordset.h"
#include "OldDatabaseBuilder.h"
#include "OldDatabaseReadWindow.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "SystemErrorText.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "frmAbort.h"
#include "frmSelectClient.h"
#include "frmSuccess.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <numeric>

using namespace ConvertQL9;

namespace {

// The registry branch that holds the Database/NAME entry. Execute is given just the version and
// the old file, so a test points the run at the database to be replaced by writing that database's
// path here before calling convert.
const QString RunMachineRoot = QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\");

// Answers the conversion's own windows as a user would, from the event loop the modal
// windows run: OK in the success and abort windows, the named client (or Cancel) in the
// client choice. The progress window itself is left alone unless a test closes it.
class WindowAnswers {
public:
    // The callback keeps this, so the object has to stay at its address for as long as windows are
    // shown to it. Create it on the stack before convert is called and let it live until convert
    // returns.
    WindowAnswers() : m_shown([this](QWidget* w) { answer(w); }) {}
    QString client;                             // empty: Cancel
    std::function<void(FProgress&)> onProgress; // once, when the window shows
    // Called for a modal window other than the progress window before its answer is given, so the
    // window is still open and its labels can be read or grabbed.
    std::function<void(QWidget&)> beforeAnswer; // e.g. a screenshot
    QStringList seen;                           // class names of the windows answered
    QString successText, abortText;

private:
    // Windows that are not modal are passed over, so a test may show a window of its own with
    // show(). The progress window is handed to onProgress and left running; the others are
    // recorded in seen in the order they appear and closed at once, because convert does not
    // return while a modal window waits.
    void answer(QWidget* w) {
        if (!w->isModal())
            return;
        if (auto* p = qobject_cast<FProgress*>(w)) {
            // A window can be shown more than once, but onProgress must connect its signals just
            // once per window. The QPointer turns null when the window is destroyed, so a later
            // run's window counts as new even if it is allocated at the same address.
            if (p != m_progress) {
                m_progress = p;
                if (onProgress)
                    onProgress(*p);
            }
            return;
        }
        if (beforeAnswer)
            beforeAnswer(*w);
        if (auto* s = qobject_cast<frmSuccess*>(w)) {
            seen << QStringLiteral("frmSuccess");
            // The order of the labels matters: lblGreenToRedPaybill comes last, so when that note
            // is empty the joined text ends with a line break. The client choice test relies on
            // this to check that no note was shown.
            successText = QStringList{s->lblMessage->text(),     s->lblAdded->text(),
                                      s->lblDeleted->text(),     s->lblUpdated->text(),
                                      s->lblInvalidated->text(), s->lblGreenToRedPaybill->text()}
                              .join(u'\n');
            s->accept();
        } else if (auto* a = qobject_cast<frmAbort*>(w)) {
            seen << QStringLiteral("frmAbort");
            abortText = a->lblMessage->text();
            a->accept();
        } else if (auto* c = qobject_cast<frmSelectClient*>(w)) {
            seen << QStringLiteral("frmSelectClient");
            // Cancel has to be clicked here and the branch left, or the OK click below would
            // follow on a window that is already closed.
            if (client.isEmpty()) {
                c->cmdCancel->click();
                return;
            }
            // The name is compared with column 0 of each row. If no row carries it, the selection
            // stays as the window itself made it, and OK takes that one.
            for (int r = 0; r < c->grdsClients->rowCount(); ++r)
                if (c->grdsClients->item(r, 0)->text() == client)
                    c->grdsClients->selectRow(r);
            c->cmdOK->click();
        }
    }
    QPointer<FProgress> m_progress;
    // Declared last, so it is built after the members that answer uses and destroyed before them.
    ShownWindows m_shown;
};

// Every table of the database as text rows: each column's SQL literal.
QMap<QString, QMap<QString, int>> tableRows(const QString& path, QStringList* order) {
    // Table name, then the text of a row, then how often that text occurs. The count is needed
    // because equal rows are possible, above all where the key is left out: two banks that differ
    // only in their key give one entry with the value 2.
    QMap<QString, QMap<QString, int>> result;
    sqlite3* db = nullptr;
    // Read only and without the create flag, so taking the dump neither changes the file under
    // comparison nor makes an empty one where a path is wrong.
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QStringList tables;
    {
        sqlite3_stmt* st = nullptr;
        // SQLite's own tables are left out, since they hold bookkeeping and not data of the
        // program. Sorting by name fixes the order of the sections in the golden files.
        sqlite3_prepare_v2(db,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                           "'sqlite_%' ORDER BY name",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    // Matches the output of quote(), hence the leading apostrophe: an optional brace, eight
    // hexadecimal digits and a hyphen. '{0A1B2C3D-... matches, while NULL or '' does not, so a
    // missing identifier still shows up in the dump.
    static const QRegularExpression generatedUuid(QStringLiteral("^'\\{?[0-9A-Fa-f]{8}-"));
    for (const QString& table : tables) {
        QStringList columns;
        {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?)", -1, &st, nullptr);
            const QByteArray t = table.toUtf8();
            sqlite3_bind_text(st, 1, t.constData(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW)
                columns << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
        }
        // Banks and postcodes are rebuilt under new keys: their rows count without the key.
        if (table == u"Banks" || table == u"ZIP")
            columns.removeFirst();
        // quote() keeps apart what plain text would merge: a null gives NULL, an empty text gives
        // '', the number 1 gives 1 and the text 1 gives '1'. As a null is written out as a word
        // too, the cell's text pointer can be read without a check for null.
        QStringList quoted;
        for (const QString& c : columns)
            quoted << QStringLiteral("quote(\"%1\")").arg(c);
        sqlite3_stmt* st = nullptr;
        // Both names go into one arg call, so a percent sign inside a column name is not taken for
        // a further place marker. The temporary byte array lives until the end of the whole
        // statement, which is long enough for the prepare.
        sqlite3_prepare_v2(db,
                           QStringLiteral("SELECT %1 FROM \"%2\"")
                               .arg(quoted.join(QStringLiteral(", ")), table)
                               .toUtf8()
                               .constData(),
                           -1, &st, nullptr);
        // Indexing creates the entry, so a table without rows is present in the result with an
        // empty map.
        auto& rows = result[table];
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            QStringList cells;
            for (int i = 0; i < columns.size(); ++i) {
                QString v =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
                // Both conditions must hold, the column's name and the value's shape. Identifiers
                // made during a run differ each time and would break the comparison with a golden
                // file; values of another shape in these columns stay visible.
                if (columns[i].endsWith(QStringLiteral("_UUID")) &&
                    generatedUuid.match(v).hasMatch())
                    v = QStringLiteral("<generated>");
                cells << columns[i] + u'=' + v;
            }
            // The entry starts at 0 when the text is new, so the first occurrence gives 1 and each
            // further equal row adds one.
            ++rows[cells.join(QStringLiteral(", "))];
        }
        sqlite3_finalize(st);
        *order << table;
    }
    sqlite3_close(db);
    return result;
}

// What the conversion changed against the database as it was: per table the rows it added
// ("+") and removed ("-"), sorted; long lists of removed reference rows only counted.
QString canonicalDump(const QString& before, const QString& after) {
    // The sections follow the tables of the later database. The order found in the earlier one is
    // collected because tableRows needs somewhere to put it, and is not used.
    QStringList tables;
    QStringList ignored;
    const auto a = tableRows(before, &ignored);
    const auto b = tableRows(after, &tables);
    QStringList out;
    for (const QString& table : tables) {
        QStringList added, removed;
        // value() gives an empty map for a table the earlier database does not have, so all of
        // that table's rows then count as added.
        const auto rowsA = a.value(table), rowsB = b.value(table);
        // The difference of the two counts gives the number of lines. A row found once before and
        // three times after starts at i = 1 and is added twice; the loop below starts at 3 for the
        // same row and adds nothing. QMap runs through its keys in order, so the lines are sorted
        // whatever order SQLite returned the rows in.
        for (auto it = rowsB.begin(); it != rowsB.end(); ++it)
            for (int i = rowsA.value(it.key()); i < it.value(); ++i)
                added << QStringLiteral("+ ") + it.key();
        for (auto it = rowsA.begin(); it != rowsA.end(); ++it)
            for (int i = rowsB.value(it.key()); i < it.value(); ++i)
                removed << QStringLiteral("- ") + it.key();
        if (added.isEmpty() && removed.isEmpty())
            continue;
        // The counts are summed, not the entries, so equal rows are all included. It is the size
        // of the table after the run, not the number of changes.
        out << QStringLiteral("[%1] %2 rows")
                   .arg(table)
                   .arg(std::accumulate(rowsB.begin(), rowsB.end(), 0));
        // Up to 12 removed rows are listed one by one; with 13 the list is replaced by the single
        // line "- 13 rows of the database before". The size is read before the list is
        // overwritten.
        if (removed.size() > 12)
            removed = {QStringLiteral("- %1 rows of the database before").arg(removed.size())};
        // The limit is higher for added rows, as these are what the conversion produced: 40 are
        // still listed, 41 become one line. A change within such a long table shows in the golden
        // file only if it alters the count.
        if (added.size() > 40)
            added = {QStringLiteral("+ %1 rows").arg(added.size())};
        out << removed << added;
    }
    return out.join(u'\n') + u'\n';
}

// Gives each test a current database of its own, registered as the one to replace. A test that
// wants another current database writes that one's path over the entry before it calls convert.
class ConversionRunTest : public testing::Test {
protected:
    void SetUp() override {
        // Language 7 is the German one, which the message texts expected below are written in. The
        // setting is shared by the whole process, so it is set anew for each test.
        modResourceString::SetLanguage(7);
        modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("NAME"),
                                     current.path(), RunMachineRoot, HKEY_LOCAL_MACHINE);
    }
    // The running number lets one test hold several old databases side by side in the same folder.
    // EXPECT is used because ASSERT cannot be used in a function that returns a value; after a
    // failed build the path is still returned and the test goes on with it.
    QString oldDatabase(const QString& version, const QStringList& scenarios) {
        const QString path = current.home().file(QStringLiteral("OLD%1.db").arg(++m_count));
        QString error;
        EXPECT_TRUE(OldDatabaseBuilder::Build(path, version, scenarios, &error))
            << error.toStdString();
        return path;
    }
    // Each run gets a new CMain, so nothing is carried over from one run to the next but the files
    // and the settings. The tests expect 1 for a run that reached its end and 3 for one that was
    // aborted or failed.
    int convert(const QString& version, const QString& old) {
        CMain main(WindowRun());
        return main.Execute(version, old);
    }
    TestDatabase current;
    int m_count = 0;
};

// The name serves both as the golden file's name and as the trace in a failure. The version is
// used twice, to build the old database and to tell the run which schema to expect.
struct GoldenCase {
    const char* name;
    const char* version;
    QStringList scenarios;
    const char* client; // the client chosen when the choice is shown
};

TEST_F(ConversionRunTest, EachOldVersionConvertsToItsGoldenDump) {
    const QList<GoldenCase> cases = {
        {"v70", "7.0", {"templates-200", "kuw"}, ""},
        {"v75", "7.5", {"settings-rows", "open-postal-payment"}, ""},
        {"v76-one-client", "7.6", {"videotex"}, ""},
        {"v76-two-clients", "7.6", {"two-clients"}, "Zweitfirma GmbH"},
        {"v80", "8.0", {"kuw", "apostrophe"}, ""},
        {"v81", "8.1", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A database for each case, so that the rows one version brings in do not show up in the
        // dump of the next. The old databases still lie in the folder of the fixture's own
        // database.
        TestDatabase fresh;
        modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("NAME"),
                                     fresh.path(), RunMachineRoot, HKEY_LOCAL_MACHINE);
        // The run replaces the database in place, so the state before it must be copied away first
        // to have something to compare with.
        const QString before = fresh.home().file(QStringLiteral("before.db"));
        ASSERT_TRUE(QFile::copy(fresh.path(), before));
        const QString old = oldDatabase(QString::fromLatin1(c.version), c.scenarios);
        ScopedMessageAnswers answers;
        WindowAnswers windows;
        // For cases without a client this is empty. Should the choice come up there after all, it
        // is cancelled and the run does not give the 1 asserted below.
        windows.client = QString::fromUtf8(c.client);
        ASSERT_EQ(convert(QString::fromLatin1(c.version), old), 1);
        QString dump = canonicalDump(before, fresh.path());
        dump += QStringLiteral("[windows]\n") + windows.seen.join(u'\n') + u'\n';
        dump += QStringLiteral("[success]\n") + windows.successText + u'\n';
        dump += QStringLiteral("[messages]\n");
        // Carriage returns are dropped so that the golden files hold plain line breaks, though the
        // prompts use both kinds.
        for (const auto& m : answers.requests())
            dump += m.title + QStringLiteral(": ") + QString(m.prompt).replace(u'\r', QString()) +
                    u'\n';
        const QString golden =
            QStringLiteral(QL_GOLDEN_DIR "/%1.txt").arg(QString::fromLatin1(c.name));
        // With the variable set, the file is written first and read back below, so the comparison
        // passes whatever the run produced. The changed golden files then have to be read through
        // by hand before they are kept.
        if (qEnvironmentVariableIsSet("QL_UPDATE_GOLDEN")) {
            QFile out(golden);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(dump.toUtf8());
        }
        QFile in(golden);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << golden.toStdString();
        EXPECT_EQ(dump.toStdString(), QString::fromUtf8(in.readAll()).toStdString());
    }
}

TEST_F(ConversionRunTest, AnAbortAfterAnyStepLeavesTheCurrentDatabaseByteForByte) {
    // One digest serves for all runs of both versions: since no run may change the file, each
    // starts from the same state as the first.
    const QByteArray before = fileDigest(current.path());
    struct Case {
        const char* version;
        int steps; // of the version's branch
        QList<int> abortAfter;
    };
    // The chosen steps cover the first, some in the middle and the last. Closing the window after
    // the last step must still count as an abort, because the current database has not been
    // replaced at that point.
    const QList<Case> cases = {{"7.0", 19, {1, 2, 10, 19}}, {"7.6", 20, {1, 7, 13, 20}}};
    for (const auto& c : cases) {
        // Built once per version and used for four runs, so an aborted run must also leave the old
        // database fit to be read again.
        const QString old = oldDatabase(QString::fromLatin1(c.version), {});
        for (int k : c.abortAfter) {
            SCOPED_TRACE(std::string(c.version) + " after step " + std::to_string(k));
            ScopedMessageAnswers answers;
            WindowAnswers windows;
            QList<int> stepsSeen;
            windows.onProgress = [&](FProgress& p) {
                // The window is also the context object, so the connection ends with it. The
                // lambda outlives the call of onProgress and therefore keeps the window's address
                // in pp; stepsSeen and k belong to the loop around convert and last until the run
                // is over.
                QObject::connect(&p, &FProgress::StepFinished, &p, [&, pp = &p](int step) {
                    stepsSeen << step;
                    if (step == k)
                        pp->close();
                });
            };
            EXPECT_EQ(convert(QString::fromLatin1(c.version), old), 3);
            EXPECT_EQ(windows.seen, QStringList{QStringLiteral("frmAbort")});
            EXPECT_EQ(windows.abortText, ConvertText::GetText(7));
            EXPECT_EQ(answers.count(), 0);
            EXPECT_EQ(fileDigest(current.path()), before);
            // Every later step is skipped, but the branch still walks to its end.
            EXPECT_EQ(stepsSeen.size(), c.steps);
        }
    }
    // Checked once after all eight runs, so a single file left behind by one of them is enough to
    // fail. The patterns cover the working copies a run makes beside the database.
    EXPECT_TRUE(QDir(current.home().path())
                    .entryList({QStringLiteral("*.converting*"), QStringLiteral("*.tmp.*"),
                                QStringLiteral("TMP.MDB")},
                               QDir::Files)
                    .isEmpty());
}

TEST_F(ConversionRunTest, AStepErrorNamesTheTableAndTheNumberAndLeavesTheCurrentDatabase) {
    // A failure injected into the copy of the orders: the current database carries a trigger
    // that refuses every new order.
    sqlite3* db = current.openConnection();
    // The run works on a copy of the current database, and the trigger comes along with it. It
    // fires on the first order inserted, and SQLite hands the text given to RAISE back as the
    // error message, which the prompt is searched for below.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse_orders BEFORE INSERT ON Orders BEGIN SELECT "
                           "RAISE(ABORT, 'injected failure'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // Taken after the trigger was added, since the trigger is part of the state that has to
    // survive.
    const QByteArray before = fileDigest(current.path());
    for (const char* version : {"7.0", "8.1"}) {
        SCOPED_TRACE(version);
        const QString old = oldDatabase(QString::fromLatin1(version), {});
        ScopedMessageAnswers answers;
        WindowAnswers windows;
        EXPECT_EQ(convert(QString::fromLatin1(version), old), 3);
        ASSERT_GE(answers.count(), 1);
        const auto& m = answers.last();
        EXPECT_EQ(m.title, ConvertText::GetText(30));
        // The mask keeps the four bits that hold the icon in a message box style; vbCritical is
        // 16, or 0x10. The buttons in the lower bits are not compared.
        EXPECT_EQ(m.style & 0xF0, int(MQLGlobal::vbCritical));
        EXPECT_TRUE(m.prompt.startsWith(QStringLiteral(
            "Beim konvertieren der Tabelle 'Orders' ist ein Fehler aufgetreten.\n\nrc = ")))
            << m.prompt.toStdString();
        // The number is matched as any run of digits, because what matters is that there is one.
        // The injected text has to stand on the line after the blank line, as the dot does not
        // cross a line feed.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("rc = \\d+\r\n\r\n.*injected failure"))
                        .match(m.prompt)
                        .hasMatch())
            << m.prompt.toStdString();
        EXPECT_TRUE(windows.seen.isEmpty()); // neither success nor abort window
        EXPECT_EQ(fileDigest(current.path()), before);
    }
}

TEST_F(ConversionRunTest, ACurrentDatabaseWithFurtherBeneficiariesIsEmptiedAndFilled) {
    TestDatabase filled(TestDatabase::basicFixture());
    // Makes sure that there are beneficiaries to remove; with an empty table the count of 0 after
    // the run would prove nothing.
    sqlite3* db = filled.openConnection();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Beneficiaries", -1, &st, nullptr);
    sqlite3_step(st);
    ASSERT_GT(sqlite3_column_int(st, 0), 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("NAME"), filled.path(),
                                 RunMachineRoot, HKEY_LOCAL_MACHINE);
    ScopedMessageAnswers answers;
    WindowAnswers windows;
    EXPECT_EQ(convert(QStringLiteral("8.1"), oldDatabase(QStringLiteral("8.1"), {})), 1);
    EXPECT_EQ(answers.count(), 0);
    db = filled.openConnection();
    // Three scalar subqueries give one row. The names of all creditors are joined, so the
    // comparison with a single name also shows that no creditor of the former content is left.
    sqlite3_prepare_v2(db,
                       "SELECT (SELECT COUNT(*) FROM Beneficiaries), (SELECT COUNT(*) FROM "
                       "Creditors), (SELECT group_concat(CRE_Name) FROM Creditors)",
                       -1, &st, nullptr);
    sqlite3_step(st);
    EXPECT_EQ(sqlite3_column_int(st, 0), 0);
    EXPECT_EQ(sqlite3_column_int(st, 1), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)), "Lieferant & Co");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST_F(ConversionRunTest, AFailedCompactionShowsItsMessageAndEndsARestoreWithoutHanging) {
    // The compaction's copy cannot be put in place: another program puts a file of its own
    // under the copy's name once it is written, which is never taken for the copy.
    const QString folder = current.home().path();
    // Sets the hook when built and takes it away when destroyed. The engine is one object for the
    // whole process, and an ASSERT leaves the test early, so without the destructor a failing test
    // would pass the fault on to those after it.
    struct OtherFileUnderTheCopysName {
        explicit OtherFileUnderTheCopysName(const QString& folder) {
            // The folder is captured by value, because the parameter is a reference and the hook
            // is called long after the constructor has returned.
            JetEngine::instance().setCompactFaultHook([folder](JetEngine::CompactStep step) {
                // At this step the compacted copy is written but has not yet taken its place. The
                // pattern asks for two .tmp. parts, so the working copy, which has one, is not
                // touched.
                if (step != JetEngine::CompactStep::BeforeReplace)
                    return;
                // The working copy's compaction copy: "<database>.tmp.<12>.tmp.<12>".
                for (const QString& name :
                     QDir(folder).entryList({QStringLiteral("*.tmp.*.tmp.*")}, QDir::Files)) {
                    const QString path = folder + u'/' + name;
                    // Removing the file first makes the next one a different file under the same
                    // name. Writing into the existing file would leave it the same file with new
                    // content, which is another case.
                    QFile::remove(path);
                    QFile other(path);
                    if (other.open(QIODevice::WriteOnly))
                        other.write("another program's file");
                }
            });
        }
        ~OtherFileUnderTheCopysName() { JetEngine::instance().setCompactFaultHook({}); }
    } otherFile(folder);
    const QString old = oldDatabase(QStringLiteral("8.1"), {});
    const QByteArray before = fileDigest(current.path());
    {
        // Restore mode: nobody can close the window, so the run ends by itself.
        ScopedMessageAnswers answers;
        WindowAnswers windows;
        // The prefix RESTORE before the version switches to restore mode. No test code closes the
        // window here, so convert returning at all is the proof that the run does not wait for a
        // user.
        EXPECT_EQ(convert(QStringLiteral("RESTORE8.1"), old), 3);
        ASSERT_EQ(answers.count(), 1);
        // The step's words, then what failed, naming the copy's place and the cause.
        EXPECT_TRUE(
            answers.last().prompt.startsWith(ConvertText::GetText(36) + QStringLiteral("\n\n")));
        EXPECT_TRUE(answers.last().prompt.contains(folder + u'/') &&
                    answers.last().prompt.contains(systemErrorText(EEXIST)))
            << answers.last().prompt.toStdString();
    }
    {
        // Otherwise the window stays until the user closes it.
        ScopedMessageAnswers answers;
        WindowAnswers windows;
        // A guarded pointer, because the close is carried out later from the event loop, when the
        // window may already be gone.
        QPointer<FProgress> shown;
        windows.onProgress = [&](FProgress& p) { shown = &p; };
        // The user reads the message, then closes the window that stays.
        MQLGlobal::MessageHandler recorded;
        // The call returns the handler that was active, so the new one can pass each request on
        // and answers still counts it. recorded is captured by reference and gets its value before
        // any message can arrive, as messages come only from convert below.
        recorded = MQLGlobal::setMessageHandler([&](const MQLGlobal::MessageRequest& request) {
            const int answer = recorded(request);
            // The close is queued and so happens after the message has been answered and the event
            // loop runs again. A direct call would close the window while the run is still inside
            // its message.
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    if (shown)
                        shown->close();
                },
                Qt::QueuedConnection);
            return answer;
        });
        EXPECT_EQ(convert(QStringLiteral("8.1"), old), 3);
        // The former handler is put back before the block ends, since the one set above refers to
        // local variables of this block.
        MQLGlobal::setMessageHandler(std::move(recorded));
        EXPECT_EQ(answers.count(), 1);
    }
    EXPECT_EQ(fileDigest(current.path()), before);
}

TEST_F(ConversionRunTest, InRestoreModeTheWindowCannotBeClosed) {
    const QString old = oldDatabase(QStringLiteral("8.1"), {});
    ScopedMessageAnswers answers;
    WindowAnswers windows;
    // The same call of close that aborts an ordinary run is made after step 3. Here the run has to
    // go on to its end, which the result 1 and the success window show.
    windows.onProgress = [&](FProgress& p) {
        QObject::connect(&p, &FProgress::StepFinished, &p, [pp = &p](int step) {
            if (step == 3)
                pp->close();
        });
    };
    // The argument is a whole command line with the program's path in front, so the mode and the
    // version must be found at its end and not just at its start.
    EXPECT_EQ(convert(QStringLiteral("/opt/quillora/CONVERT.EXE RESTORE8.1"), old), 1);
    EXPECT_EQ(windows.seen, QStringList{QStringLiteral("frmSuccess")});
}

TEST_F(ConversionRunTest, ACancelledClientChoiceAbortsAndTheOnlyClientNeedsNoChoice) {
    const QByteArray before = fileDigest(current.path());
    {
        ScopedMessageAnswers answers;
        WindowAnswers windows; // no client named: Cancel
        EXPECT_EQ(convert(QStringLiteral("8.0"),
                          oldDatabase(QStringLiteral("8.0"), {QStringLiteral("two-clients")})),
                  3);
        // The extra brackets keep the macro from taking the comma between the two names as the end
        // of its argument. The order counts: the choice comes first, then the abort window it
        // leads to.
        EXPECT_EQ(windows.seen,
                  (QStringList{QStringLiteral("frmSelectClient"), QStringLiteral("frmAbort")}));
        EXPECT_EQ(fileDigest(current.path()), before);
    }
    {
        ScopedMessageAnswers answers;
        WindowAnswers windows;
        EXPECT_EQ(convert(QStringLiteral("8.0"), oldDatabase(QStringLiteral("8.0"), {})), 1);
        EXPECT_EQ(windows.seen, QStringList{QStringLiteral("frmSuccess")});
        // 8.0 and 8.1 templates keep their slips: no note.
        EXPECT_TRUE(windows.successText.endsWith(u'\n'));
    }
}

TEST_F(ConversionRunTest, TheClientChoiceSortsByEitherColumnAndPreselectsTheRunsClient) {
    ConversionFixture f(QStringLiteral("7.6"), {QStringLiteral("two-clients")});
    // The window takes this variable by reference: its value on entry decides which row is
    // current, and OK writes the chosen client back, as the second window below shows.
    long client = 2;
    frmSelectClient w(f.oldDatabase, client);
    w.Prepare();
    // Read from the grid and not from the database, so it gives the order the user sees.
    auto names = [&] {
        QStringList n;
        for (int r = 0; r < w.grdsClients->rowCount(); ++r)
            n << w.grdsClients->item(r, 0)->text();
        return n;
    };
    EXPECT_EQ(names(), (QStringList{"Muster AG", "Zweitfirma GmbH"}));
    EXPECT_EQ(w.ClientIdAt(w.CurrentRow()), 2);
    // The list starts sorted by name upwards, so the first click on that column turns the order
    // round, and the second turns it back. A click on the other column starts downwards, which
    // puts Hauptfirma before the empty description.
    w.HeaderClicked(0);
    EXPECT_EQ(w.SortText(), QStringLiteral("CLI_Name Desc"));
    EXPECT_EQ(names(), (QStringList{"Zweitfirma GmbH", "Muster AG"}));
    EXPECT_EQ(w.ClientIdAt(w.CurrentRow()), 2); // the remembered client stays current
    w.HeaderClicked(0);
    EXPECT_EQ(w.SortText(), QStringLiteral("CLI_Name Asc"));
    w.HeaderClicked(1);
    EXPECT_EQ(w.SortText(), QStringLiteral("CLI_Description Desc"));
    EXPECT_EQ(names(), (QStringList{"Muster AG", "Zweitfirma GmbH"})); // "Hauptfirma" > ""
    // A client the old database does not hold: the current row is selected, OK takes it.
    long missing = 99;
    frmSelectClient other(f.oldDatabase, missing);
    other.Prepare();
    EXPECT_EQ(other.CurrentRow(), 0);
    // The button works without the window being shown. Client 99 does not exist, so row 0 stays
    // current, and that is Muster AG with the number 1; the variable changes from 99 to 1.
    other.cmdOK->click();
    EXPECT_EQ(missing, 1);
}

TEST(MigrationReport, LinesFollowTheCountersSingularAndPlural) {
    modResourceString::SetLanguage(9);
    struct Case {
        // The text does not follow the order of the counters: it gives total, modified, deleted.
        // {5, 2, 3} reads as 5 processed, 3 modified and 2 deleted. A counter of 0 gives no line,
        // and a total of 0 drops the whole block with its blank line.
        std::array<long, 3> payments, templates; // total, deleted, modified
        const char* text;
    };
    const QList<Case> cases = {
        {{0, 0, 0}, {0, 0, 0}, "Migration successfull completed."},
        {{1, 1, 0},
         {0, 0, 0},
         "Migration successfull completed.\r\n\r\nOne payment has been processed.\r\nOne payment "
         "has been deleted."},
        {{5, 2, 3},
         {1, 0, 1},
         "Migration successfull completed.\r\n\r\n5 payments processed.\r\n3 payments have been "
         "modified.\r\n2 payments have been deleted.\r\n\r\nOne payment form the payment "
         "templates has been processed.\r\nOne payment form the payment templates has been "
         "modified.."},
        {{0, 0, 0},
         {2, 2, 0},
         "Migration successfull completed.\r\n\r\n2 payments form the payment templates have "
         "been processed.\r\n2 payments form the payment templates have been deleted."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FProgress::MigrationReport(c.payments, c.templates).toStdString(), c.text);
    // The language is shared by the process, and the tests without the fixture do not set it
    // themselves.
    modResourceString::SetLanguage(7);
}

// A new database with postal payments and templates of every kind the migration knows.
const char* MigrationFixture = R"SQL(
UPDATE Countries SET CTY_SADCode = 0;
UPDATE Currencies SET CRY_SADCode = 0;
UPDATE Countries SET CTY_SADCode = 1 WHERE CTY_Code IN ('DE', 'US');
UPDATE Currencies SET CRY_SADCode = 1 WHERE CRY_Code = 'EUR';
INSERT INTO Clients (CLI_Id, CLI_Name) VALUES (1, 'Muster AG');
INSERT INTO Contracts (CON_Id, CON_ClientId, CON_ContractNr, CON_Institute, CON_Type, CON_Name,
                       CON_ZIP, CON_City)
    VALUES (1, 1, 'V-1', 'CALVENSTROM', 'VIDEOTEX', 'Muster', 8001, 'Zürich'),
           (2, 1, 'B-1', 'BANK', 'DTA', 'Muster', 8001, 'Zürich');
INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, DEB_AccountNr)
    VALUES (1, 1, 1, '80-1-1'), (2, 1, 2, 'CH00');
INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_Type, PAY_SubType, PAY_State, PAY_CountryCode,
                      PAY_CurrencyCode, PAY_AmountInCHF) VALUES
    (1, 1, 1, 110, 1, 'DE', 'EUR', 0),  -- domestic postal: francs, no country
    (2, 1, 4, 141, 1, 'FR', 'EUR', 0),  -- no SAD country: deleted
    (3, 1, 4, 142, 3, 'US', 'USD', 0),  -- SAD country, currency without SAD code: francs
    (4, 1, 4, 143, 2, 'DE', 'CHF', 1),  -- entered in francs: francs
    (5, 1, 4, 144, 1, 'DE', 'CHF', 0),  -- country's SAD currency
    (6, 1, 4, 141, 6, 'FR', 'EUR', 0),  -- transmitted: untouched
    (7, 2, 3, 230, 1, 'DE', 'EUR', 0);  -- bank payment: untouched
INSERT INTO PmntTemplates (PTM_Id, PTM_ClientId, PTM_Type, PTM_SubType, PTM_CountryCode,
                           PTM_CurrencyCode, PTM_AmountInCHF) VALUES
    (1, 1, 2, 120, 'DE', 'EUR', 0),
    (2, 1, 4, 141, 'FR', 'EUR', 0),
    (3, 1, 4, 142, 'DE', 'CHF', 0);
)SQL";

TEST(CMigrateCitronia, ContractsPaymentsTemplatesAndTheProperty) {
    TestDatabase file(QString::fromUtf8(MigrationFixture));
    clsDatabase db;
    ASSERT_TRUE(db.Initialize(file.path(), QString(), QString(), QString(), true, false));
    ASSERT_TRUE(db.OpenDatabase(true, false, true));
    CMigrateCitronia m(db);
    // 0 stands for all clients together; the next test shows it being stopped by an order of
    // client 1, while client 2 is not affected.
    EXPECT_TRUE(m.CanMigrate(0));
    EXPECT_EQ(m.Migration(0), 0);
    // Index 0 holds the payments, index 1 the templates. The numbers fit payments 2 to 5: 2 is
    // deleted, 3 and 5 get another currency, and 4 is counted but already in CHF. Payment 1 is
    // changed as well, as the rows below show, without being part of this sum.
    EXPECT_EQ(m.Total(0), 4);
    EXPECT_EQ(m.Deleted(0), 1);
    EXPECT_EQ(m.Modified(0), 2);
    EXPECT_EQ(m.Total(1), 2);
    EXPECT_EQ(m.Deleted(1), 1);
    EXPECT_EQ(m.Modified(1), 0);
    EXPECT_EQ(db.UserDefined(QStringLiteral("KR_QLContractPOST")), QStringLiteral("INTERNET"));
    // Closed first, so that the rows below are read from the file through a connection of their
    // own and not from anything db still holds.
    db.CloseDataBase();
    sqlite3* c = file.openConnection();
    // Gives each row as its cells joined by a bar, with the word NULL for a null, so that a
    // cleared country is told apart from an empty one.
    auto dump = [&](const char* sql) {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(c, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cells;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                cells << (sqlite3_column_type(st, i) == SQLITE_NULL
                              ? QStringLiteral("NULL")
                              : QString::fromUtf8(
                                    reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
            out << cells.join(u'|');
        }
        sqlite3_finalize(st);
        return out;
    };
    // Payment 2 is missing because FR has no code. 3 keeps US but goes from USD to CHF, since USD
    // has no code; 5 goes from CHF to EUR, the currency that belongs to DE. 6 and 7 are as they
    // were inserted.
    EXPECT_EQ(
        dump("SELECT PAY_Id, PAY_CountryCode, PAY_CurrencyCode FROM Payments ORDER BY 1"),
        (QStringList{"1|NULL|CHF", "3|US|CHF", "4|DE|CHF", "5|DE|EUR", "6|FR|EUR", "7|DE|EUR"}));
    // The templates follow the same rules: 1 loses its country and goes to CHF, 2 is deleted for
    // its country, and 3 goes from CHF to EUR.
    EXPECT_EQ(
        dump("SELECT PTM_Id, PTM_CountryCode, PTM_CurrencyCode FROM PmntTemplates ORDER BY 1"),
        (QStringList{"1|NULL|CHF", "3|DE|EUR"}));
    // The postal contract gets a new number and type; name and city become a single space and the
    // postcode 0, not null. The bank contract shows that contracts of other institutes are passed
    // over.
    EXPECT_EQ(dump("SELECT CON_Id, CON_ContractNr, CON_Type, CON_Name, CON_ZIP, CON_City FROM "
                   "Contracts ORDER BY 1"),
              (QStringList{"1|CALVENSTROM_LIGHT|LIGHT| |0| ", "2|B-1|DTA|Muster|8001|Zürich"}));
    sqlite3_close(c);
}

TEST(CMigrateCitronia, AnOpenVideotexOrderOrANullCountryStopsItWithNothingChanged) {
    {
        // The sub-order links payment 1, which belongs to the postal account of client 1, to an
        // order. That link alone changes the answer of CanMigrate from the test above.
        TestDatabase file(
            QString::fromUtf8(MigrationFixture) +
            QStringLiteral("INSERT INTO Orders (ORD_Id, ORD_ClientId) VALUES (1, 1);"
                           "INSERT INTO SubOrders (SOD_Id, SOD_OrderId) VALUES (1, 1);"
                           "UPDATE Payments SET PAY_SubOrderId = 1 WHERE PAY_Id = 1;"));
        clsDatabase db;
        ASSERT_TRUE(db.Initialize(file.path(), QString(), QString(), QString(), true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
        CMigrateCitronia m(db);
        EXPECT_FALSE(m.CanMigrate(0));
        EXPECT_FALSE(m.CanMigrate(1));
        EXPECT_TRUE(m.CanMigrate(2)); // another client's orders
        db.CloseDataBase();
    }
    // Payment 5 is the last of the payments to be changed. The payments before it would be changed
    // in a migration that succeeds, so an equal digest shows that none of their changes was kept.
    TestDatabase file(
        QString::fromUtf8(MigrationFixture) +
        QStringLiteral("UPDATE Payments SET PAY_CountryCode = NULL WHERE PAY_Id = 5;"));
    const QByteArray before = fileDigest(file.path());
    clsDatabase db;
    ASSERT_TRUE(db.Initialize(file.path(), QString(), QString(), QString(), true, false));
    ASSERT_TRUE(db.OpenDatabase(true, false, true));
    CMigrateCitronia m(db);
    EXPECT_EQ(m.Migration(0), 1);
    // The property is what marks a database as migrated, so it must be absent after a failure just
    // as the changes are.
    EXPECT_EQ(db.UserDefined(QStringLiteral("KR_QLContractPOST")), QString());
    db.CloseDataBase();
    EXPECT_EQ(fileDigest(file.path()), before);
}

TEST_F(ConversionRunTest, AnImpossibleMigrationStillEndsWithOneAndItsMessage) {
    // 7.5: an order that is not a postal telebanking order holds a payment of a videotex
    // account; it survives the run, so the migration cannot be made.
    const QString old = oldDatabase(QStringLiteral("7.5"), {});
    sqlite3* o = nullptr;
    ASSERT_EQ(sqlite3_open(old.toUtf8().constData(), &o), SQLITE_OK);
    // The rows form one chain: payment 40 belongs to account 20, that account to videotex contract
    // 20, and the payment lies in order 20, whose type 2 keeps it from being treated as a postal
    // order.
    ASSERT_EQ(
        sqlite3_exec(o,
                     "INSERT INTO Contracts (CON_Id, CON_ContractNr, CON_Institute, CON_Type) "
                     "VALUES (20, 'V-20', 'CALVENSTROM', 'VIDEOTEX');"
                     "INSERT INTO Debitors (DEB_Id, DEB_ContractId, DEB_AccountNr) VALUES "
                     "(20, 20, '80-20-2');"
                     "INSERT INTO Orders (ORD_Id, ORD_Description, ORD_Type) VALUES "
                     "(20, 'Order', 2);"
                     "INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_OrderId, PAY_Type, "
                     "PAY_SubType, PAY_State) VALUES (40, 20, 20, 1, 110, 3);",
                     nullptr, nullptr, nullptr),
        SQLITE_OK)
        << sqlite3_errmsg(o);
    sqlite3_close(o);
    ScopedMessageAnswers answers;
    WindowAnswers windows;
    EXPECT_EQ(convert(QStringLiteral("7.5"), old), 1);
    QStringList prompts;
    for (const auto& m : answers.requests())
        prompts << m.prompt;
    // The lists are compared whole, so the order of the three messages is tested along with their
    // texts, and a fourth would fail. The success window follows all the same, because the
    // conversion itself was completed.
    EXPECT_EQ(prompts, (QStringList{ConvertText::GetText(61), ConvertText::GetText(32),
                                    ConvertText::GetText(46)}));
    EXPECT_EQ(windows.seen, QStringList{QStringLiteral("frmSuccess")});
}

TEST_F(ConversionRunTest, ScreenshotsOfTheWindowsInGermanAndFrench) {
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    for (int language : {7, 12}) {
        // Two settings are needed: the first switches the texts of this process, the second stores
        // the language in the registry. Both outlast the test and are therefore set back to 7 at
        // its end.
        modResourceString::SetLanguage(language);
        modRegistryApp::SetLanguageSetting(language);
        const QString suffix = language == 7 ? QStringLiteral("de") : QStringLiteral("fr");
        // The name and the language make up the file name, for example FProgress_de.png. save()
        // returns false when the file cannot be written, so a missing picture fails the test.
        auto save = [&](QWidget& w, const QString& name) {
            EXPECT_TRUE(
                w.grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/%1_%2.png").arg(name, suffix)));
        };
        ScopedMessageAnswers answers;
        WindowAnswers windows;
        windows.client = QStringLiteral("Muster AG");
        windows.onProgress = [&](FProgress& p) {
            // Step 9 lies in the middle of the 20 steps of version 7.6, so the picture shows a run
            // under way.
            QObject::connect(&p, &FProgress::StepFinished, &p, [&, pp = &p](int step) {
                if (step == 9)
                    save(*pp, QStringLiteral("FProgress"));
            });
        };
        windows.beforeAnswer = [&](QWidget& w) {
            if (qobject_cast<frmSuccess*>(&w))
                save(w, QStringLiteral("frmSuccess"));
            else if (qobject_cast<frmSelectClient*>(&w))
                save(w, QStringLiteral("frmSelectClient"));
        };
        EXPECT_EQ(convert(QStringLiteral("7.6"),
                          oldDatabase(QStringLiteral("7.6"), {QStringLiteral("two-clients")})),
                  1);
        // The run above succeeds and so never opens this window; it is shown by hand. The same
        // goes for the reading window, whose table name is filled in because nothing is being
        // read.
        frmAbort abort;
        abort.show();
        save(abort, QStringLiteral("frmAbort"));
        abort.close();
        OldDatabaseReadWindow reading;
        reading.lblTableName->setText(QStringLiteral("Zahlungsaufträge"));
        reading.show();
        save(reading, QStringLiteral("OldDatabaseReadWindow"));
        reading.hide();
    }
    modResourceString::SetLanguage(7);
    modRegistryApp::SetLanguageSetting(7);
}

// The success window is shown only once the converted database has taken the current one's
// place; when the replacement fails, the run says so instead and the current database stays
// as it was.
TEST_F(ConversionRunTest, SuccessIsAnnouncedOnlyAfterTheReplacement) {
    const QString old = oldDatabase(QStringLiteral("8.1"), {});
    const QByteArray before = fileDigest(current.path());
    {
        ScopedMessageAnswers answers;
        WindowAnswers windows;
        QByteArray atSuccess;
        // Takes the digest while the success window is still open. If the replacement came after
        // the window, this digest would equal the one before the run.
        windows.beforeAnswer = [&](QWidget& w) {
            if (qobject_cast<frmSuccess*>(&w))
                atSuccess = fileDigest(current.path());
        };
        ASSERT_EQ(convert(QStringLiteral("8.1"), old), 1);
        EXPECT_TRUE(windows.seen.contains(QStringLiteral("frmSuccess")));
        // Shows that a digest was taken at all. An empty value would also differ from before and
        // let the next check pass for nothing.
        EXPECT_FALSE(atSuccess.isEmpty());
        EXPECT_NE(atSuccess, before); // already the converted database
        EXPECT_EQ(atSuccess, fileDigest(current.path()));
    }
    // The second run starts from the database the first one converted, so this is the state the
    // failure has to leave in place, not the original one.
    const QByteArray converted = fileDigest(current.path());
    ScopedMessageAnswers answers;
    WindowAnswers windows;
    windows.onProgress = [&](FProgress& p) {
        // After the last step, as a removed folder or a failing disk leaves it: the converted
        // copy is not there to take the current database's place.
        QObject::connect(&p, &FProgress::StepFinished, [&](int step) {
            // The signal arrives after step 20 but before the replacement, the one gap in which
            // the finished copy exists and is not yet needed. Deleting it makes the replacement
            // fail without touching the current database.
            if (step == 20) {
                // The working copy beside the database, by the name the run gave it.
                const QFileInfo database(current.path());
                for (const QString& name :
                     database.dir().entryList({database.fileName() + QStringLiteral(".tmp.*")},
                                              QDir::Files | QDir::Hidden))
                    QFile::remove(database.dir().filePath(name));
            }
        });
    };
    EXPECT_EQ(convert(QStringLiteral("8.1"), old), 3);
    EXPECT_FALSE(windows.seen.contains(QStringLiteral("frmSuccess")));
    ASSERT_EQ(answers.count(), 1);
    // The prompt must name the database's path in place of the marker, so the user learns which
    // file was not replaced.
    EXPECT_EQ(answers.last().prompt,
              ConvertText::GetText(103).replace(QStringLiteral("%1"), current.path()));
    EXPECT_EQ(fileDigest(current.path()), converted);
    EXPECT_TRUE(
        QDir(current.home().path())
            .entryList({QStringLiteral("*.converting*"), QStringLiteral("*.tmp.*")}, QDir::Files)
            .isEmpty());
}

// The child of the crash test below: a conversion with the postal migration that kills itself
// with SIGKILL right after the converted database took the current one's place.
TEST(ConversionRunKilled, DISABLED_Child) {
    // The plus sign turns the lambda into a plain function pointer, which works because it
    // captures nothing. SIGKILL cannot be caught, so no destructor and no cleaning up runs after
    // it, as with a real kill.
    CMain::SetStepHookForTesting(+[](CMain::Step step) {
        if (step == CMain::Step::Replaced)
            ::raise(SIGKILL);
    });
    ScopedMessageAnswers answers;
    WindowAnswers windows;
    CMain main(WindowRun());
    // The old database's path comes through the environment. This is a plain TEST without the
    // fixture, so the current database is the one the parent registered; the parent then looks at
    // that very file.
    main.Execute(QStringLiteral("7.6"), qEnvironmentVariable("QL_CONVERT_OLD"));
    CMain::SetStepHookForTesting(nullptr);
    // Reached only if the hook did not fire. The child then ends in the ordinary way, and the
    // parent's check that it was killed fails.
    ADD_FAILURE() << "not killed";
}

// A process killed at any moment leaves the current database converted with the migration of
// its postal contracts, or as it was; here right after the replacement.
TEST_F(ConversionRunTest, AKillRightAfterTheReplacementLeavesTheMigrationDone) {
    const QString old = oldDatabase(QStringLiteral("7.6"), {QStringLiteral("videotex")});
    const QByteArray before = fileDigest(current.path());
    // The prefix DISABLED_ keeps the child out of an ordinary run of the tests; it is started by
    // name from here.
    const TestChildEnd end = runTestChild("ConversionRunKilled.DISABLED_Child",
                                          {{"QL_CONVERT_OLD", QFile::encodeName(old)}});
    ASSERT_TRUE(end.killed) << end.exitCode;
    ASSERT_NE(fileDigest(current.path()), before); // converted
    clsDatabase db;
    db.Initialize(current.path(), QString(), QString(), QString(), false, true);
    ASSERT_TRUE(db.OpenDatabase(false, true, false));
    // The property and the contract's type are both checked. As the child died right after the
    // replacement, they can only be there if the migration was made in the copy before it took the
    // database's place.
    EXPECT_EQ(db.UserDefined(QStringLiteral("KR_QLContractPOST")), QStringLiteral("INTERNET"));
    std::shared_ptr<JetRecordset> rs;
    ASSERT_TRUE(db.OpenRecordset(rs,
                                 QStringLiteral("SELECT CON_Type FROM Contracts WHERE "
                                                "CON_Institute = 'CALVENSTROM'"),
                                 4));
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_EQ(rs->Value(0).toString(), QStringLiteral("LIGHT"));
    rs->Close();
    db.CloseDataBase();
    // The question marks ask for exactly twelve characters after .tmp., the form of a working
    // copy's name. The names are joined and compared with an empty text, so a failure prints which
    // files were left.
    EXPECT_EQ(QDir(current.home().path())
                  .entryList({QStringLiteral("*.converting"), QStringLiteral("*.tmp.????????????")},
                             QDir::Files)
                  .join(u' ')
                  .toStdString(),
              "");
}

} // namespace

// An old database knows IBANs in groups and in small letters; the converted one holds every
// valid IBAN in the one form the program stores and compares, as opening an older database of
// ours does. Anything else stays as it was typed.
TEST_F(ConversionRunTest, IBANsOfTheOldDatabaseAreStoredPlainInCapitals) {
    const QString old = oldDatabase(QStringLiteral("8.1"), {});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(old.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE Creditors SET CRE_BankAccountNr = 'ch93 0076 2011 6238 5295 7' "
                           "WHERE CRE_Id = 1;"
                           "INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_Name, CRE_BankId, "
                           "CRE_City, CRE_BankAccountNr) VALUES (2, 1, 'Zweiter', 1, 'Bern', "
                           "'ch94 0076 2011 6238 5295 7');"
                           "INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_Name, CRE_BankId, "
                           "CRE_City, CRE_BankAccountNr) VALUES (3, 1, 'Dritter', 1, 'Basel', "
                           "'de89370400440532013000');"
                           // grouped with no-break spaces, as copied from a document
                           "INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_Name, CRE_BankId, "
                           "CRE_City, CRE_BankAccountNr) VALUES (4, 1, 'Vierter', 1, 'Chur', "
                           "'GB29\u00A0NWBK\u202F6016\u20071331\u00A09268\u202F19');"
                           "UPDATE Debitors SET DEB_AccountNr = 'CH47 0023 0000 1234 5678 9' "
                           "WHERE DEB_Id = 2;"
                           "UPDATE SubOrders SET SOD_TaxAccountNr = 'ch47 0023 0000 1234 5678 9' "
                           "WHERE SOD_Id = 1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    ScopedMessageAnswers answers;
    WindowAnswers windows;
    ASSERT_EQ(convert(QStringLiteral("8.1"), old), 1);
    // Each row pairs a query with the exact text expected. The valid accounts lose their spaces
    // and small letters; the failed check and the postal account 80-2-2 stay untouched, which
    // shows that spaces are removed only from what has been recognised as an IBAN.
    const struct {
        const char* sql;
        const char* stored;
    } rows[] = {
        {"SELECT CRE_BankAccountNr FROM Creditors WHERE CRE_Name = 'Lieferant & Co'",
         "CH9300762011623852957"},
        {"SELECT CRE_BankAccountNr FROM Creditors WHERE CRE_Name = 'Dritter'",
         "DE89370400440532013000"},
        {"SELECT CRE_BankAccountNr FROM Creditors WHERE CRE_Name = 'Vierter'",
         "GB29NWBK60161331926819"},
        // failing modulo 97: no IBAN, kept as typed
        {"SELECT CRE_BankAccountNr FROM Creditors WHERE CRE_Name = 'Zweiter'",
         "ch94 0076 2011 6238 5295 7"},
        {"SELECT DEB_AccountNr FROM Debitors WHERE DEB_Id = 2", "CH4700230000123456789"},
        {"SELECT DEB_AccountNr FROM Debitors WHERE DEB_Id = 1", "80-2-2"},
        // the debit account as the order was made with it
        {"SELECT SOD_TaxAccountNr FROM SubOrders WHERE SOD_Id = 1", "CH4700230000123456789"},
    };
    db = current.openConnection();
    for (const auto& r : rows) {
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, r.sql, -1, &st, nullptr), SQLITE_OK) << r.sql;
        EXPECT_EQ(sqlite3_step(st), SQLITE_ROW) << r.sql;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // A null would otherwise reach the comparison as a null pointer; the replacement text
        // makes the failure readable. The pointer belongs to the statement, so it has to be
        // compared before the statement is finalized.
        EXPECT_STREQ(text ? text : "<null>", r.stored) << r.sql;
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}
