// The README's road "Converting an old database" as a new user walks it: a fresh demo home
// made exactly as `make run` makes it, the conversion program started as its main starts it,
// an old 7.6 database named, Start, the questions answered, the success window closed; the
// demo database then holds the old client's data.

#include "ConvertText.h"
#include "DbResources.h"
#include "DemoHome.h"
#include "FMain.h"
#include "MMain.h"
#include "OldDatabaseBuilder.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "TempHome.h"
#include "modRegistryApp.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <sqlite3.h>

#include <gtest/gtest.h>

TEST(ConvertRoad, AnOldDatabaseIntoTheDemoHome) {
    TempHome home;
    makeDemoHome(home.path());
    const QString old = home.file(QStringLiteral("QUILLY76.MDB"));
    QString error;
    ASSERT_TRUE(OldDatabaseBuilder::Build(old, QStringLiteral("7.6"), {}, &error))
        << error.toStdString();

    ScopedMessageAnswers answers({MQLGlobal::vbOK, MQLGlobal::vbOK});
    FMain* w = MMain::StartConvert();
    ASSERT_NE(w, nullptr);
    // The old database lies beside the current one: it is proposed.
    EXPECT_EQ(w->txtFile->text(), old);
    ShownWindows success([](QWidget* m) {
        if (m->inherits("ConvertQL9::frmSuccess"))
            static_cast<QDialog*>(m)->accept();
    });
    w->cmdStart->click();
    QStringList prompts;
    for (const auto& r : answers.requests())
        prompts << r.prompt;
    EXPECT_FALSE(w->isVisible()) << prompts.join(u'|').toStdString();
    // Confirm the version; the demo database holds its client's accounts: overwrite.
    ASSERT_EQ(prompts.size(), 2) << prompts.join(u'|').toStdString();
    EXPECT_TRUE(prompts[0].contains(QStringLiteral(" 7.6 ")));
    EXPECT_EQ(prompts[1], ConvertText::GetText(40));

    const QString database = modRegistryApp::GetDatabaseName(
        QString(), QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\"), HKEY_LOCAL_MACHINE);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    registerDatabaseFunctions(db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT (SELECT group_concat(DEB_AccountNr) FROM (SELECT DEB_AccountNr "
                       "FROM Debitors ORDER BY 1)), (SELECT COUNT(*) FROM Payments), (SELECT "
                       "Value FROM QL_DatabaseProperties WHERE Name = 'KR_QLVersion')",
                       -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "1100-1234.567,80-2-2");
    EXPECT_EQ(sqlite3_column_int(st, 1), 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)), "090000");
    sqlite3_finalize(st);
    sqlite3_close(db);
}
