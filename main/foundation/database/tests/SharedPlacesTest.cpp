// Two programs on one folder or one database: compactions of two databases in one folder,
// a second program's compaction while the first compacts, and one database reached by two
// names. Each program is a real process; a step is held at a known point through the
// engine's test hook and a pipe, never by a sleep.

#include "clsDatabase.h"

#include "DbResources.h"
#include "JetEngine.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "JetSqlFunctions.h"
#include "PlatformText.h"
#include "TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <grp.h>
#include <optional>
#include <poll.h>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The rows that tell one database from another: its client and a number of fillers.
QString fixtureOf(const QString& client, int fillers) {
    return QStringLiteral(
               "INSERT INTO Clients (CLI_Id, CLI_Name, CLI_BookkeepingId) VALUES (1, '%1', 1);\n"
               "CREATE TABLE Filler (F_Id INTEGER PRIMARY KEY, F_Text TEXT);\n"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2)\n"
               "INSERT INTO Filler SELECT i, printf('%1 %%08d', i) FROM n;\n")
        .arg(client)
        .arg(fillers);
}

// One value read straight from the file, as another program would.
QString valueOf(const QString& file, const char* sql) {
    sqlite3* db = nullptr;
    QString value;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        // The database's own collation, which its indexes need to be checked.
        registerJetFunctions(db);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

// What a database holds, in one line: its client, its fillers, whether it is whole.
QString contentOf(const QString& file) {
    return valueOf(file, "SELECT CLI_Name FROM Clients") + QLatin1Char('/') +
           valueOf(file, "SELECT COUNT(*) FROM Filler") + QLatin1Char('/') +
           valueOf(file, "PRAGMA integrity_check");
}

QString expectedContent(const QString& client, int fillers) {
    return client + QLatin1Char('/') + QString::number(fillers) + QStringLiteral("/ok");
}

// Another program: a forked process that runs body, which reports on the event pipe (one
// byte or one line per event) and takes its orders from the order pipe.
class Program {
public:
    explicit Program(const std::function<void(Program&)>& body) {
        int events[2], orders[2];
        if (::pipe(events) != 0 || ::pipe(orders) != 0)
            throw std::runtime_error("pipe");
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(events[0]);
            ::close(orders[1]);
            m_events = events[1];
            m_orders = orders[0];
            body(*this);
            ::_exit(0);
        }
        ::close(events[1]);
        ::close(orders[0]);
        m_events = events[0];
        m_orders = orders[1];
    }
    ~Program() {
        ::close(m_orders);
        ::close(m_events);
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // In the child.
    void tell(const std::string& text) { (void)!::write(m_events, text.data(), text.size()); }
    char order() {
        char c = 0;
        return ::read(m_orders, &c, 1) == 1 ? c : 0;
    }

    // In the parent: the next event (a line), or "" when the program ended without one. The
    // limit only keeps a broken program from holding the test for ever.
    std::string next() {
        std::string line;
        for (;;) {
            pollfd p{m_events, POLLIN, 0};
            if (::poll(&p, 1, 120000) != 1)
                return line;
            char c = 0;
            if (::read(m_events, &c, 1) != 1)
                return line;
            if (c == '\n')
                return line;
            line += c;
        }
    }
    void give(char c) { (void)!::write(m_orders, &c, 1); }
    // Waits for the end; its exit code.
    int end() {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_events = -1;
    int m_orders = -1;
};

// The result of a compaction as one line: "done" or "failed <number> <words>".
std::string compactionResult(clsDatabase& db, const QString& name) {
    if (db.Compact(Variant(name)))
        return "done";
    return "failed " + std::to_string(db.LastError()) + " " +
           db.LastErrorDescription().simplified().toStdString();
}

// A program that compacts the database of that name, as the start and the menu do, and tells
// each step of it; at holdAt it waits for an order before it goes on. With a start order it
// waits for that first.
std::function<void(Program&)> compaction(const QString& name,
                                         std::optional<JetEngine::CompactStep> holdAt,
                                         bool waitForStart = false) {
    return [name, holdAt, waitForStart](Program& p) {
        JetEngine::instance().setCompactFaultHook([&p, holdAt](JetEngine::CompactStep step) {
            p.tell(step == JetEngine::CompactStep::CopyWritten     ? "copy written\n"
                   : step == JetEngine::CompactStep::BeforeReplace ? "before replace\n"
                                                                   : "waiting\n");
            if (holdAt && step == *holdAt)
                p.order();
        });
        if (waitForStart)
            p.order();
        clsDatabase db;
        p.tell(compactionResult(db, name) + "\n");
    };
}

const char* stepName(JetEngine::CompactStep step) {
    return step == JetEngine::CompactStep::CopyWritten ? "copy written" : "before replace";
}

class SharedPlacesTest : public ::testing::Test {
protected:
    // A database of ours with its own rows.
    void makeDatabase(const QString& file, const QString& client, int fillers = 200) {
        QString error;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        ASSERT_TRUE(createDatabaseFile(file, fixtureOf(client, fillers), &error))
            << error.toStdString();
    }
    // What a folder holds besides the names given.
    static QStringList strays(const QString& folder, const QStringList& expected) {
        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                   QDir::Hidden | QDir::System);
        for (const QString& name : expected)
            names.removeAll(name);
        return names;
    }
    TempHome home;
};

} // namespace

// Two databases of one office folder (each colleague's own) compacted at once: each copy has a
// name of its compaction's own, so the second waits for nothing of the first's, and each
// database ends with its own rows. The first is held with its copy written, and just before
// its rename.
TEST_F(SharedPlacesTest, TwoCompactionsInOneFolderEachKeepTheirOwnDatabase) {
    using Step = JetEngine::CompactStep;
    struct Row {
        Step holdAt;
        bool secondThroughLink; // the second database's name is a link into the folder
    };
    const Row rows[] = {{Step::CopyWritten, false},
                        {Step::BeforeReplace, false},
                        {Step::CopyWritten, true},
                        {Step::BeforeReplace, true}};
    int n = 0;
    QStringList failedRows;
    for (const Row& row : rows) {
        const std::string name = std::string(stepName(row.holdAt)) +
                                 (row.secondThroughLink ? ", the second named by a link" : "");
        SCOPED_TRACE(name);
        const QString office = home.file(QStringLiteral("office%1").arg(++n));
        const QString anna = office + QStringLiteral("/anna.db");
        const QString beat = office + QStringLiteral("/beat.db");
        makeDatabase(anna, QStringLiteral("Anna Muster AG"), 300);
        makeDatabase(beat, QStringLiteral("Beat Keller GmbH"), 500);
        QString beatsName = beat;
        if (row.secondThroughLink) {
            ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("desk%1").arg(n))));
            beatsName = home.file(QStringLiteral("desk%1/beat.db").arg(n));
            ASSERT_TRUE(QFile::link(beat, beatsName));
        }
        QStringList faults;
        {
            Program first(compaction(anna, row.holdAt));
            std::string event;
            while ((event = first.next()) != stepName(row.holdAt) && !event.empty()) {
            }
            ASSERT_EQ(event, stepName(row.holdAt));
            Program second(compaction(beatsName, std::nullopt));
            // The second meets the first's copy: it neither waits for it nor touches it.
            const std::string secondFirst = second.next();
            if (secondFirst == "waiting")
                faults << QStringLiteral("the second waited for the first's copy");
            first.give('g');
            std::string firstEnd;
            while ((firstEnd = first.next()) == "copy written" || firstEnd == "before replace") {
            }
            std::string secondEnd = secondFirst;
            while (secondEnd == "waiting" || secondEnd == "copy written" ||
                   secondEnd == "before replace")
                secondEnd = second.next();
            if (firstEnd != "done")
                faults << QStringLiteral("first: ") + QString::fromStdString(firstEnd);
            if (secondEnd != "done")
                faults << QStringLiteral("second: ") + QString::fromStdString(secondEnd);
            first.end();
            second.end();
        }
        const QString annas = contentOf(anna);
        const QString beats = contentOf(beat);
        if (annas != expectedContent(QStringLiteral("Anna Muster AG"), 300))
            faults << QStringLiteral("Anna's database holds ") + annas;
        if (beats != expectedContent(QStringLiteral("Beat Keller GmbH"), 500))
            faults << QStringLiteral("Beat's database holds ") + beats;
        const QStringList left =
            strays(office, {QStringLiteral("anna.db"), QStringLiteral("anna.db.lock"),
                            QStringLiteral("beat.db"), QStringLiteral("beat.db.lock")});
        if (!left.isEmpty())
            faults << QStringLiteral("left: ") + left.join(u' ');
        if (!faults.isEmpty())
            failedRows << QString::fromStdString(name) + QStringLiteral(": ") +
                              faults.join(QStringLiteral("; "));
    }
    std::printf("%lld of %d rows failed\n", qlonglong(failedRows.size()), n);
    EXPECT_EQ(failedRows.join(u'\n').toStdString(), "");
}

// Started together, twenty times: each compaction ends with its own database's rows, and is
// never told success with another's data nor refused by words about the other's copy.
TEST_F(SharedPlacesTest, TwoCompactionsStartedTogetherNeverMixTheirCopies) {
    QStringList failedTrials;
    const int trials = 20;
    for (int trial = 1; trial <= trials; ++trial) {
        const QString office = home.file(QStringLiteral("race%1").arg(trial));
        const QString anna = office + QStringLiteral("/anna.db");
        const QString beat = office + QStringLiteral("/beat.db");
        makeDatabase(anna, QStringLiteral("Anna Muster AG"), 3000);
        makeDatabase(beat, QStringLiteral("Beat Keller GmbH"), 5000);
        std::string results[2];
        {
            Program first(compaction(anna, std::nullopt, true));
            Program second(compaction(beat, std::nullopt, true));
            first.give('g');
            second.give('g');
            Program* programs[] = {&first, &second};
            for (int i = 0; i < 2; ++i) {
                std::string event;
                while ((event = programs[i]->next()) == "waiting" || event == "copy written" ||
                       event == "before replace") {
                }
                results[i] = event;
                programs[i]->end();
            }
        }
        QStringList faults;
        const std::pair<QString, QString> expected[] = {
            {anna, expectedContent(QStringLiteral("Anna Muster AG"), 3000)},
            {beat, expectedContent(QStringLiteral("Beat Keller GmbH"), 5000)}};
        for (int i = 0; i < 2; ++i) {
            const QString content = contentOf(expected[i].first);
            const QString result = QString::fromStdString(results[i]);
            if (content != expected[i].second)
                faults << QFileInfo(expected[i].first).fileName() + QStringLiteral(" holds ") +
                              content + QStringLiteral(" after ") + result;
            // Both compact their own database.
            if (result != QLatin1String("done"))
                faults << QFileInfo(expected[i].first).fileName() + QStringLiteral(" told ") +
                              result;
        }
        const QStringList left =
            strays(office, {QStringLiteral("anna.db"), QStringLiteral("anna.db.lock"),
                            QStringLiteral("beat.db"), QStringLiteral("beat.db.lock")});
        if (!left.isEmpty())
            faults << QStringLiteral("left: ") + left.join(u' ');
        if (!faults.isEmpty())
            failedTrials << QStringLiteral("trial %1: ").arg(trial) +
                                faults.join(QStringLiteral("; "));
    }
    std::printf("%lld of %d trials failed\n", qlonglong(failedTrials.size()), trials);
    EXPECT_EQ(failedTrials.join(u'\n').toStdString(), "");
}

// A second program's start finds the shared database in use while the first compacts it: it
// is told so (3356, a compaction passed over) and leaves the first's copy alone, also when it
// names the database by a link; the first ends as it would alone.
TEST_F(SharedPlacesTest, ASecondProgramsCompactionLeavesTheFirstsCopyAlone) {
    using Step = JetEngine::CompactStep;
    struct Row {
        Step holdAt;
        bool secondThroughLink;
    };
    const Row rows[] = {{Step::CopyWritten, false},
                        {Step::BeforeReplace, false},
                        {Step::CopyWritten, true},
                        {Step::BeforeReplace, true}};
    int n = 0;
    QStringList failedRows;
    for (const Row& row : rows) {
        const std::string name = std::string(stepName(row.holdAt)) +
                                 (row.secondThroughLink ? ", the second named by a link" : "");
        SCOPED_TRACE(name);
        const QString office = home.file(QStringLiteral("shared%1").arg(++n));
        const QString database = office + QStringLiteral("/quillora.db");
        makeDatabase(database, QStringLiteral("Muster Treuhand AG"), 400);
        QString secondsName = database;
        if (row.secondThroughLink) {
            secondsName = home.file(QStringLiteral("quillora%1.db").arg(n));
            ASSERT_TRUE(QFile::link(database, secondsName));
        }
        QStringList faults;
        {
            Program first(compaction(database, row.holdAt));
            std::string event;
            while ((event = first.next()) != stepName(row.holdAt) && !event.empty()) {
            }
            ASSERT_EQ(event, stepName(row.holdAt));
            // The second program's start: its compaction falls due.
            clsDatabase second;
            ASSERT_TRUE(second.Initialize(secondsName, QString(), QStringLiteral("admin"),
                                          QString(), false, false));
            const bool compacted = second.Compact();
            if (compacted || second.LastError() != 3356)
                faults << QStringLiteral("the second was told %1 %2")
                              .arg(compacted ? QStringLiteral("done")
                                             : QString::number(second.LastError()),
                                   second.LastErrorDescription());
            if (QDir(office)
                    .entryList({QStringLiteral("quillora.db.tmp.*")}, QDir::Files | QDir::Hidden)
                    .isEmpty())
                faults << QStringLiteral("the first's copy is gone");
            first.give('g');
            std::string firstEnd;
            while ((firstEnd = first.next()) == "copy written" || firstEnd == "before replace") {
            }
            if (firstEnd != "done")
                faults << QStringLiteral("first: ") + QString::fromStdString(firstEnd);
            first.end();
        }
        const QString content = contentOf(database);
        if (content != expectedContent(QStringLiteral("Muster Treuhand AG"), 400))
            faults << QStringLiteral("the database holds ") + content;
        const QStringList left =
            strays(office, {QStringLiteral("quillora.db"), QStringLiteral("quillora.db.lock")});
        if (!left.isEmpty())
            faults << QStringLiteral("left: ") + left.join(u' ');
        if (!faults.isEmpty())
            failedRows << QString::fromStdString(name) + QStringLiteral(": ") +
                              faults.join(QStringLiteral("; "));
    }
    std::printf("%lld of %d rows failed\n", qlonglong(failedRows.size()), n);
    EXPECT_EQ(failedRows.join(u'\n').toStdString(), "");
}

// One database reached by two names in two programs is one database: the second's compaction
// and exclusive open are refused as in use (3356), whichever of the two names the first
// holds, shared (-dbshare) or exclusively, and the first's next write succeeds.
TEST_F(SharedPlacesTest, ADatabaseReachedByTwoNamesIsInUseUnderEither) {
    struct Naming {
        const char* name;
        // Makes the other name of folder/real/quillora.db; false when it could not.
        std::function<bool(const QString& folder, QString* other)> make;
    };
    const Naming namings[] = {
        {"a link to the file",
         [](const QString& f, QString* o) {
             *o = f + QStringLiteral("/Quillora.lnk.db");
             return QFile::link(f + QStringLiteral("/real/quillora.db"), *o);
         }},
        {"a relative link from another folder",
         [](const QString& f, QString* o) {
             *o = f + QStringLiteral("/desk/quillora.db");
             return QDir().mkpath(f + QStringLiteral("/desk")) &&
                    ::symlink("../real/quillora.db", QFile::encodeName(*o).constData()) == 0;
         }},
        {"a link to a link",
         [](const QString& f, QString* o) {
             *o = f + QStringLiteral("/second.db");
             return QFile::link(f + QStringLiteral("/real/quillora.db"),
                                f + QStringLiteral("/first.db")) &&
                    QFile::link(f + QStringLiteral("/first.db"), *o);
         }},
        {"a linked folder",
         [](const QString& f, QString* o) {
             *o = f + QStringLiteral("/Documents/quillora.db");
             return ::symlink("real",
                              QFile::encodeName(f + QStringLiteral("/Documents")).constData()) == 0;
         }},
        {"'..' in the path",
         [](const QString& f, QString* o) {
             *o = f + QStringLiteral("/real/../real/quillora.db");
             return true;
         }},
        {"a folder named as users name them",
         [](const QString& f, QString* o) {
             *o = f + QStringLiteral("/Büro d’Anna/Buchhaltung.db");
             return QDir().mkpath(f + QStringLiteral("/Büro d’Anna")) &&
                    QFile::link(f + QStringLiteral("/real/quillora.db"), *o);
         }},
    };
    int n = 0;
    int rows = 0;
    QStringList failedRows;
    for (const Naming& naming : namings) {
        for (const bool firstByOtherName : {true, false}) {
            for (const bool firstShared : {true, false}) {
                const std::string name =
                    std::string(naming.name) +
                    (firstByOtherName ? ", the first by it" : ", the second by it") +
                    (firstShared ? ", shared" : ", exclusive");
                SCOPED_TRACE(name);
                ++rows;
                const QString folder = home.file(QStringLiteral("names%1").arg(++n));
                const QString real = folder + QStringLiteral("/real/quillora.db");
                makeDatabase(real, QStringLiteral("Muster AG"), 50);
                QString other;
                ASSERT_TRUE(naming.make(folder, &other));
                const QString firstsName = firstByOtherName ? other : real;
                const QString secondsName = firstByOtherName ? real : other;
                QStringList faults;
                {
                    Program first([firstsName, firstShared](Program& p) {
                        clsDatabase db;
                        if (!db.Initialize(firstsName, QString(), QStringLiteral("admin"),
                                           QString(), !firstShared, false) ||
                            !db.OpenDatabase(!firstShared, false, true)) {
                            p.tell("not open " + std::to_string(db.LastError()) + "\n");
                            return;
                        }
                        p.tell("open\n");
                        p.order();
                        const bool written =
                            db.Execute(QStringLiteral("INSERT INTO Filler (F_Id, F_Text) VALUES "
                                                      "(1000, 'written after')"),
                                       Variant(128));
                        p.tell(written ? "written\n"
                                       : "not written " + std::to_string(db.LastError()) + " " +
                                             db.LastErrorDescription().toStdString() + "\n");
                        db.CloseDataBase();
                    });
                    const std::string opened = first.next();
                    ASSERT_EQ(opened, "open");
                    clsDatabase second;
                    ASSERT_TRUE(second.Initialize(secondsName, QString(), QStringLiteral("admin"),
                                                  QString(), true, false));
                    if (second.Compact())
                        faults << QStringLiteral("the second compacted it");
                    else if (second.LastError() != 3356)
                        faults << QStringLiteral("the second's compaction: %1 %2")
                                      .arg(second.LastError())
                                      .arg(second.LastErrorDescription());
                    if (second.OpenDatabase(true, false, true)) {
                        faults << QStringLiteral("the second opened it exclusively");
                        second.CloseDataBase();
                    } else if (second.LastError() != 3356) {
                        faults << QStringLiteral("the second's open: %1").arg(second.LastError());
                    }
                    first.give('w');
                    const std::string written = first.next();
                    if (written != "written")
                        faults << QStringLiteral("the first: ") + QString::fromStdString(written);
                    first.end();
                }
                if (valueOf(real, "SELECT F_Text FROM Filler WHERE F_Id = 1000") !=
                    QLatin1String("written after"))
                    faults << QStringLiteral("the first's row is not there");
                if (valueOf(real, "PRAGMA integrity_check") != QLatin1String("ok"))
                    faults << QStringLiteral("damaged");
                if (!faults.isEmpty())
                    failedRows << QString::fromStdString(name) + QStringLiteral(": ") +
                                      faults.join(QStringLiteral("; "));
            }
        }
    }
    std::printf("%lld of %d rows failed\n", qlonglong(failedRows.size()), rows);
    EXPECT_EQ(failedRows.join(u'\n').toStdString(), "");
}

// The start's compaction keeps the database to itself until the program's open: a second
// program that opens it in that instant is the one refused (3356), whether the first opens it
// exclusively or shared (-dbshare), by its name or through a link. Once the first holds it
// shared, a second shared open goes on; a compaction whose program lets go (closing, or
// compacting another file) keeps nothing.
TEST_F(SharedPlacesTest, TheCompactingProgramKeepsItsHoldUntilItsOpen) {
    enum class Then { OpensExclusively, OpensShared, LetsGo };
    struct Row {
        const char* name;
        Then then;
        bool throughLink;
        bool secondRefused; // the second program's exclusive open in between
    };
    const Row rows[] = {
        {"opens exclusively", Then::OpensExclusively, false, true},
        {"opens shared", Then::OpensShared, false, true},
        {"opens exclusively, named by a link", Then::OpensExclusively, true, true},
        {"closes instead", Then::LetsGo, false, false},
    };
    // Another program's open of the database: "opened" or "refused <number>".
    const auto othersOpen = [](const QString& name, bool exclusive) {
        Program other([name, exclusive](Program& p) {
            clsDatabase db;
            const bool opened = db.Initialize(name, QString(), QStringLiteral("admin"), QString(),
                                              exclusive, false) &&
                                db.OpenDatabase(exclusive, false, true);
            p.tell(opened ? "opened\n" : "refused " + std::to_string(db.LastError()) + "\n");
        });
        const std::string told = other.next();
        other.end();
        return told;
    };
    int n = 0;
    QStringList failedRows;
    for (const Row& row : rows) {
        const QString database = home.file(QStringLiteral("hold%1/quillora.db").arg(++n));
        makeDatabase(database, QStringLiteral("Muster AG"));
        QString name = database;
        if (row.throughLink) {
            name = home.file(QStringLiteral("hold%1.db").arg(n));
            ASSERT_TRUE(QFile::link(database, name));
        }
        QStringList faults;
        clsDatabase first;
        ASSERT_TRUE(
            first.Initialize(name, QString(), QStringLiteral("admin"), QString(), true, false));
        if (!first.Compact())
            faults << QStringLiteral("not compacted: ") + first.LastErrorDescription();
        if (row.then == Then::LetsGo)
            first.CloseDataBase();
        const std::string between = othersOpen(database, true);
        if (between != (row.secondRefused ? "refused 3356" : "opened"))
            faults << QStringLiteral("the second program in between: ") +
                          QString::fromStdString(between);
        if (row.then != Then::LetsGo) {
            if (!first.OpenDatabase(row.then == Then::OpensExclusively, false, true))
                faults << QStringLiteral("the first's open: %1 %2")
                              .arg(first.LastError())
                              .arg(first.LastErrorDescription());
            const bool shared = row.then == Then::OpensShared;
            const std::string after = othersOpen(database, !shared);
            if (after != (shared ? "opened" : "refused 3356"))
                faults << QStringLiteral("the second program afterwards: ") +
                              QString::fromStdString(after);
            first.CloseDataBase();
        }
        if (othersOpen(database, true) != "opened")
            faults << QStringLiteral("still held after the first closed it");
        if (!faults.isEmpty())
            failedRows << QLatin1String(row.name) + QStringLiteral(": ") +
                              faults.join(QStringLiteral("; "));
    }
    std::printf("%lld of %d rows failed\n", qlonglong(failedRows.size()), n);
    EXPECT_EQ(failedRows.join(u'\n').toStdString(), "");
}

namespace {

// Two colleagues of one office group, as real users.
constexpr gid_t kOffice = 64100;
constexpr uid_t kAnn = 64101;
constexpr uid_t kBob = 64102;

// In a child: goes on as that user of the office group.
bool becomeColleague(uid_t uid) {
    const gid_t groups[] = {kOffice};
    return ::setgroups(1, groups) == 0 && ::setgid(kOffice) == 0 && ::setuid(uid) == 0;
}

bool give(const QString& path, uid_t owner, mode_t mode) {
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), owner, kOffice) == 0 && ::chmod(name.constData(), mode) == 0;
}

uid_t ownerOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

// Bob's compaction of a database in the office folder that his rights cannot make (the folder
// keeps each user's files to their owner, takes no new file from him, or he may only read the
// database) is refused before anything is touched, with the number the start passes over and
// words naming the folder or the file: the database stays Ann's as it was, and nothing is made
// beside it. Where he may, it is done.
TEST_F(SharedPlacesTest, ACompactionTheUsersRightsCannotMakeIsRefusedBeforeAnythingIsTouched) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "two real users need root";
    ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 0755), 0);
    // The words of the program's text between its first two places, as the user reads them.
    const auto wordsOf = [](int number, const char* english) {
        const QString text = platformText(number, QString::fromUtf8(english));
        const qsizetype from = text.indexOf(u'%') + 2;
        return text.mid(from, text.indexOf(u'%', from) - from).toStdString();
    };
    struct Case {
        const char* name;
        mode_t folderMode;
        uid_t owner;
        mode_t databaseMode;
        std::string told; // "" for a compaction that is done
    };
    const Case cases[] = {
        {"sticky office folder, Ann's database", 03775, kAnn, 0660,
         wordsOf(21611, "the folder %1 lets only the owner of %2 replace it: %3")},
        {"sticky office folder, his own database", 03775, kBob, 0660, ""},
        {"a folder he may not add to", 02755, kAnn, 0660,
         wordsOf(21610, "no file can be made in the folder %1: %2")},
        {"a database he may only read", 02775, kAnn, 0640,
         wordsOf(21612, "%1 may not be written: %2")},
        {"office folder, Ann's database", 02775, kAnn, 0660, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = home.file(QStringLiteral("office%1").arg(++n));
        const QString database = folder + QStringLiteral("/quillora.db");
        makeDatabase(database, QStringLiteral("Muster AG"));
        ASSERT_TRUE(give(folder, 0, c.folderMode));
        ASSERT_TRUE(give(database, c.owner, c.databaseMode));
        const QString before = contentOf(database);
        const ino_t inode = inodeOf(database);
        Program bob([database](Program& p) {
            if (!becomeColleague(kBob)) {
                p.tell("not bob\n");
                return;
            }
            compaction(database, std::nullopt)(p);
        });
        const bool done = c.told.empty();
        std::string result = bob.next();
        if (done) {
            EXPECT_EQ(result, "copy written");
            EXPECT_EQ(bob.next(), "before replace");
            result = bob.next();
            EXPECT_EQ(result, "done");
        } else {
            // The first word of the compaction is its refusal: no copy was written.
            EXPECT_EQ(result.substr(0, 12),
                      "failed " + std::to_string(JetEngine::kCompactionNotPermitted) + " ")
                << result;
            EXPECT_TRUE(clsDatabase::CompactionPassedOver(JetEngine::kCompactionNotPermitted));
            EXPECT_NE(result.find(c.told), std::string::npos) << result;
            EXPECT_NE(result.find(folder.toStdString()), std::string::npos) << result;
            EXPECT_EQ(inodeOf(database), inode);
            EXPECT_EQ(ownerOf(database), c.owner);
            EXPECT_EQ(strays(folder, {QStringLiteral("quillora.db")}), QStringList());
        }
        bob.end();
        EXPECT_EQ(contentOf(database), before);
    }
}

// A database in a folder that takes no new file from Bob (reached through a link from his
// home, or by its own name in a folder without a lock file yet) can only be read there: it
// opens for reading, and an open for writing is refused naming the folder, with nothing made
// beside it.
TEST_F(SharedPlacesTest, ADatabaseWhoseFolderTakesNoNewFileOpensForReadingOnly) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "two real users need root";
    ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 0755), 0);
    int n = 0;
    for (const bool throughLink : {true, false}) {
        SCOPED_TRACE(throughLink ? "through a link from his home" : "by its own name");
        const QString place = home.file(QStringLiteral("place%1").arg(++n));
        const QString folder = place + QStringLiteral("/office");
        const QString database = folder + QStringLiteral("/quillora.db");
        const QString bobsHome = place + QStringLiteral("/bob");
        makeDatabase(database, QStringLiteral("Muster AG"));
        ASSERT_TRUE(QDir().mkpath(bobsHome));
        ASSERT_TRUE(give(bobsHome, kBob, 0755));
        const QString name = throughLink ? bobsHome + QStringLiteral("/quillora.db") : database;
        if (throughLink)
            ASSERT_TRUE(QFile::link(database, name));
        ASSERT_TRUE(give(folder, 0, 02755));
        // He may write the file itself.
        ASSERT_TRUE(give(database, kAnn, 0660));
        const QString before = contentOf(database);
        Program bob([name](Program& p) {
            if (!becomeColleague(kBob)) {
                p.tell("not bob\n");
                return;
            }
            clsDatabase writing;
            if (writing.Initialize(name, QString(), QStringLiteral("admin"), QString(), true,
                                   false) &&
                writing.OpenDatabase(true, false, true)) {
                p.tell("opened for writing\n");
                writing.CloseDataBase();
            } else {
                p.tell("refused " + std::to_string(writing.LastError()) + " " +
                       writing.LastErrorDescription().simplified().toStdString() + "\n");
            }
            clsDatabase reading;
            std::shared_ptr<JetRecordset> clients;
            if (reading.Initialize(name, QString(), QStringLiteral("admin"), QString(), true,
                                   true) &&
                reading.OpenDatabase(true, true, true) &&
                reading.OpenRecordset(clients, QStringLiteral("SELECT CLI_Name FROM Clients"), 4))
                p.tell(
                    "read " +
                    clients->Fields(QStringLiteral("CLI_Name")).Value().toString().toStdString() +
                    "\n");
            else
                p.tell("not read " + std::to_string(reading.LastError()) + "\n");
            if (clients)
                clients->Close();
            reading.CloseDataBase();
        });
        const std::string writing = bob.next();
        EXPECT_EQ(writing.substr(0, 13), "refused 3027 ") << writing;
        const QString noNewFile =
            platformText(21610, QStringLiteral("no file can be made in the folder %1: %2"))
                .section(QStringLiteral("%2"), 0, 0)
                .replace(QStringLiteral("%1"), folder);
        EXPECT_NE(writing.find(noNewFile.toStdString()), std::string::npos) << writing;
        EXPECT_EQ(bob.next(), "read Muster AG");
        bob.end();
        EXPECT_EQ(strays(folder, {QStringLiteral("quillora.db")}), QStringList());
        EXPECT_EQ(contentOf(database), before);
    }
}
