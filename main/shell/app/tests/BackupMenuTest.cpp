// File > Backup and File > Restore of the main window while a bank connector is alive: the
// connector lets go of the database before the file is touched and is made again on the
// reopened database; the restore brings back the data of the backup.

#include "AppTestSupport.h"
#include "COrvexa.h"
#include "CommonDialog.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "ScopedMessageAnswers.h"
#include "TestPlugin.h"
#include "clsDatabase.h"

#include <QAction>
#include <QApplication>

#include <memory>

namespace {

// The file dialog answered with a given path.
class GivenFile : public CommonDialog {
public:
    QString path;

protected:
    // Answers at once without a window, the same way for backup and restore. FileName is taken
    // from path at each call, so a test can change path between two commands.
    bool choose(QWidget*, bool) override {
        FileName = path;
        return true;
    }
};

// The name of the client with the lowest id, which the tests compare. The database is asked for
// anew on each call, because a restore closes and reopens it; a failed query gives an empty
// string.
QString clientName() {
    std::shared_ptr<JetRecordset> rs;
    clsDatabase* db = modGlobal::Database();
    if (!db->OpenRecordset(rs, QStringLiteral("SELECT CLI_Name FROM Clients ORDER BY CLI_Id"), 4))
        return QString();
    const QString name = rs->Fields(QStringLiteral("CLI_Name")).Value().toString();
    rs->Close();
    return name;
}

} // namespace

// The plug-in has a hold of its own on the database: it clones the workspace when initialized and
// gives the clone up when destroyed. Backup and restore must each destroy and remake it, which the
// hooks and the creation count record.
TEST(BackupMenu, BackupAndRestoreReleaseAndRemakeTheLiveConnector) {
    AppHome home;
    TestPlugin plugin;
    plugin.install(home.path());
    frmMain::setTodaySource([] { return QDate(2025, 7, 1); });
    std::unique_ptr<clsDatabase> clone;
    QList<bool> openWhenReleased;
    plugin.control->duringInitialize = [&](const std::shared_ptr<JetWorkspace>& workspace) {
        clone = std::make_unique<clsDatabase>();
        clone->Clone(workspace, 0);
    };
    // Noted before the clone goes: the connector has to be released while the program's database
    // is still open.
    plugin.control->duringDestroy = [&] {
        clsDatabase* db = modGlobal::Database();
        openWhenReleased << (db && db->Database() && db->Database()->IsOpen());
        clone.reset();
    };
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    COrvexa* host = modGlobal::Orvexa();
    ASSERT_EQ(host->Configure(QStringLiteral("QLTEST")), 1);
    // Taken after Configure, so the count covers only what backup and restore make: one each,
    // hence created + 2 below.
    const int created = plugin.control->created;
    const QString before = clientName();
    const QString set = home.path() + QStringLiteral("/menu.ql9");
    auto dialog = std::make_unique<GivenFile>();
    dialog->path = set;
    main->setCommonDialog(std::move(dialog));

    {
        ScopedMessageAnswers answers;
        main->action(QStringLiteral("mnuFileBackup"))->trigger();
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1563));
    }
    EXPECT_TRUE(QFileInfo::exists(set));
    // Changes the name after the backup, so the old one can only come back from the restored set.
    ASSERT_TRUE(modGlobal::Database()->Execute(
        QStringLiteral("UPDATE Clients SET CLI_Name = 'Nach der Sicherung'"), Variant(128)));
    {
        ScopedMessageAnswers answers;
        main->action(QStringLiteral("mnuFileRestore"))->trigger();
        ASSERT_EQ(answers.count(), 2);
        EXPECT_EQ(answers.requests()[0].prompt, modResourceString::GetResText(1657));
        EXPECT_EQ(answers.requests()[1].prompt, modResourceString::GetResText(1653));
    }
    EXPECT_EQ(clientName(), before);
    // Released while the database was still open, and made again after each operation.
    EXPECT_EQ(openWhenReleased, (QList<bool>{true, true}));
    EXPECT_EQ(plugin.control->created, created + 2);
    // The release had emptied the clone, so one that is there now was made on the reopened
    // database, and the query shows that it works.
    ASSERT_TRUE(clone);
    std::shared_ptr<JetRecordset> rs;
    ASSERT_TRUE(clone->OpenRecordset(rs, QStringLiteral("SELECT COUNT(*) AS N FROM Clients;"), 4))
        << clone->LastErrorDescription().toStdString();
    EXPECT_GE(rs->Fields(QStringLiteral("N")).Value().toLong(), 1);
    rs->Close();
    // The hooks refer to local variables, which are gone before home's destructor shuts down. So
    // the shutdown runs here, with a hook that only gives up the clone.
    plugin.control->duringDestroy = [&] { clone.reset(); };
    modMain::Shutdown();
}

// File > Restore of a file the restore refuses: the user reads why once, in one message after
// the question whether to replace the database, and the database stays as it was.
TEST(BackupMenu, ARefusedRestoreShowsOneMessage) {
    AppHome home;
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    const QString set = home.path() + QStringLiteral("/good.ql9");
    auto dialog = std::make_unique<GivenFile>();
    // The window owns the dialog after the move; this pointer is kept to change the path for each
    // row.
    GivenFile* given = dialog.get();
    given->path = set;
    main->setCommonDialog(std::move(dialog));
    {
        ScopedMessageAnswers answers;
        main->action(QStringLiteral("mnuFileBackup"))->trigger();
        ASSERT_EQ(answers.count(), 1);
    }
    QFile file(set);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    QByteArray flipped = good;
    // Turns over one bit and keeps the length: a byte 0x41 would become 0x45.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x04);
    const struct {
        const char* name;
        QByteArray bytes;
        int16_t why; // the message that says why
    } cases[] = {
        {"a file that is no set", QByteArray("not a backup at all, just text"), 1649},
        {"a set cut short", good.left(good.size() / 2), 22174},
        {"a set with one changed byte", flipped, 22165},
        {"a set followed by other bytes", good + QByteArray(700, 't'), 22165},
    };
    const QString before = clientName();
    // From here the database differs from the set, so a restore that went through would show in
    // the name.
    ASSERT_TRUE(modGlobal::Database()->Execute(
        QStringLiteral("UPDATE Clients SET CLI_Name = 'Nach der Sicherung'"), Variant(128)));
    QStringList failed;
    for (const auto& c : cases) {
        const QString path = home.path() + QStringLiteral("/refused.ql9");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        out.close();
        given->path = path;
        ScopedMessageAnswers answers;
        main->action(QStringLiteral("mnuFileRestore"))->trigger();
        QStringList shown;
        for (const MQLGlobal::MessageRequest& r : answers.requests())
            shown << r.prompt;
        QStringList faults;
        if (shown.value(0) != modResourceString::GetResText(1657))
            faults << QStringLiteral("not asked first");
        // Two prompts are right, the question and one reason; with three, this reports 2 messages
        // after the question.
        if (shown.size() != 2)
            faults << QStringLiteral("%1 messages after the question").arg(shown.size() - 1);
        // Only the first 20 characters are compared, so the rest of the message may differ. A
        // missing second prompt counts as a fault as well.
        const QString why = modResourceString::GetResText(c.why).left(20);
        if (!shown.value(1).startsWith(why))
            faults << QStringLiteral("not told why first");
        if (clientName() != QLatin1String("Nach der Sicherung"))
            faults << QStringLiteral("the database changed");
        // Faults are gathered rather than asserted, so one failing row does not hide the next.
        if (!faults.isEmpty())
            failed << QString::fromLatin1(c.name) + QStringLiteral(": ") +
                          faults.join(QStringLiteral("; ")) + QStringLiteral(" | ") +
                          shown.mid(1).join(QStringLiteral(" | "));
    }
    std::printf("%lld of %lld rows failed\n", qlonglong(failed.size()),
                qlonglong(std::size(cases)));
    EXPECT_TRUE(failed.isEmpty()) << failed.join(u'\n').toStdString();
    // Makes sure the old and the changed name differ, without which the check in the loop would
    // prove nothing.
    EXPECT_NE(clientName(), before);
    modMain::Shutdown();
}
