// The print database: made from its schema when missing, attached under "print" through any
// path, kept when it exists.

#include "PrintDatabase.h"
#include "JetDatabase.h"
#include "PrintTestSupport.h"
#include "SqliteStatement.h"
#include "modResourceString.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

QString home(PrintFixture& f, const QString& name) {
    return QDir(f.testDb().home().path()).filePath(name);
}

TEST(PrintDatabase, CreatedWhenMissingAndAttachedThroughAPathWithAnApostrophe) {
    TestDatabase probe; // only for a home folder of its own
    const QString folder = probe.home().file(QStringLiteral("Büro d'Anna \"neu\""));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/print90.db");
    ASSERT_FALSE(QFile::exists(path));

    PrintFixture f({}, path);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(PrintDatabase::attachedPath(f.handle()), path);

    // Every staging table is there, empty, in the attached file.
    for (const QString& table : PrintDatabase::reportTables()) {
        SqliteStatement st(f.handle(),
                           QStringLiteral("SELECT count(*) FROM print.\"%1\"").arg(table));
        ASSERT_TRUE(st.step()) << table.toStdString();
        EXPECT_EQ(sqlite3_column_int(st.get(), 0), 0) << table.toStdString();
    }
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("print90.db")});

    // Attaching again keeps the one attachment; rows written stay in the file after a
    // detach and a new attach, which does not re-create it.
    QString error;
    EXPECT_TRUE(PrintDatabase::attach(f.handle(), path, &error)) << error.toStdString();
    f.exec(QStringLiteral("INSERT INTO print.TolOpt (OPT_Id, OPT_Text) VALUES (1, 'Miete')"));
    EXPECT_TRUE(PrintDatabase::detach(f.handle()));
    EXPECT_FALSE(PrintDatabase::isAttached(f.handle()));
    EXPECT_TRUE(PrintDatabase::attach(f.handle(), path, &error)) << error.toStdString();
    EXPECT_EQ(f.column(QStringLiteral("TolOpt"), QStringLiteral("OPT_Text")),
              QStringList{QStringLiteral("Miete")});
}

TEST(PrintDatabase, JetStatementsReachTheAttachedFileByItsPath) {
    TestDatabase probe;
    const QString folder = probe.home().file(QStringLiteral("O'Brien's prints"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/print90.db");
    PrintFixture f({}, path);
    // The order print's statement form: INSERT INTO table IN 'path' SELECT ...
    QString literal = path;
    literal.replace(QLatin1Char('\''), QLatin1String("''"));
    ASSERT_TRUE(f.db().Execute(
        QStringLiteral(
            "INSERT INTO OrdAll (ORD_Id, PAY_Id, PAY_Beneficiary1) IN '%1' "
            "SELECT SOD_OrderId, PAY_Id, PAY_Beneficiary1 FROM Payments INNER JOIN "
            "SubOrders ON SubOrders.SOD_Id = Payments.PAY_SubOrderId WHERE SOD_OrderId = 1")
            .arg(literal),
        128))
        << f.db().LastErrorDescription().toStdString();
    EXPECT_EQ(f.column(QStringLiteral("OrdAll"), QStringLiteral("PAY_Id")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_TRUE(PrintDatabase::isAttached(f.handle()));
}

TEST(PrintDatabase, AFileThatIsNoDatabaseIsRefusedAndNothingIsAttached) {
    PrintFixture f;
    ASSERT_TRUE(PrintDatabase::detach(f.handle()));
    const QString bad = home(f, QStringLiteral("kaputt.db"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    QString error;
    EXPECT_FALSE(PrintDatabase::attach(f.handle(), bad, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(PrintDatabase::isAttached(f.handle()));
    // The file is left as it was.
    EXPECT_EQ(QFileInfo(bad).size(), 4096);
}

// A print database that cannot be used is told in the user's language, naming the file; the
// engine's own words follow as the detail.
TEST(PrintDatabase, APrintDatabaseThatCannotBeUsedIsToldInTheUsersLanguage) {
    // The other tests of this program read their texts in the language found here.
    const int16_t found = modResourceString::GetLanguage();
    PrintFixture f;
    const QString junk = home(f, QStringLiteral("junk.db"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    const QString folder = home(f, QStringLiteral("folder.db"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        const char* name;
        QString path;
    } cases[] = {{"a file that is no database", junk}, {"a folder in its place", folder}};
    for (const auto& c : cases) {
        QSet<QString> told; // one text per language
        for (const int language :
             {modResourceString::LanguageGerman, modResourceString::LanguageFrench,
              modResourceString::LanguageItalian, modResourceString::LanguageEnglish}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(language));
            modResourceString::SetLanguage(language);
            ASSERT_TRUE(PrintDatabase::detach(f.handle()) ||
                        !PrintDatabase::isAttached(f.handle()));
            QString error;
            EXPECT_FALSE(PrintDatabase::attach(f.handle(), c.path, &error));
            const QString text = modResourceString::GetResText(22063);
            const QString start =
                text.left(text.indexOf(QStringLiteral("%2"))).replace(QStringLiteral("%1"), c.path);
            EXPECT_TRUE(error.startsWith(start)) << error.toStdString();
            EXPECT_GT(error.size(), start.size()); // the engine's detail
            EXPECT_TRUE(error.contains(c.path));
            told.insert(error);
        }
        EXPECT_EQ(told.size(), 4) << c.name;
    }
    modResourceString::SetLanguage(found);
}

TEST(PrintDatabase, ReportNamesMapToTheirTablesOnly) {
    EXPECT_EQ(PrintDatabase::tableOf(QStringLiteral("PYEDPAYD")), QStringLiteral("PyEdPAYd"));
    EXPECT_EQ(PrintDatabase::tableOf(QStringLiteral(" tolopt ")), QStringLiteral("TolOpt"));
    EXPECT_TRUE(PrintDatabase::tableOf(QStringLiteral("Payments")).isEmpty());
    EXPECT_TRUE(PrintDatabase::tableOf(QStringLiteral("TolOpt; DROP TABLE x")).isEmpty());
}

} // namespace
