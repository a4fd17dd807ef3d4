// Runs the table generator on small files: a table that does not fit its layout must fail the
// build instead of silently losing a text.
#include "TempHome.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The exit code starts at -1, which is neither success (0) nor the generator's refusal (1).
struct GeneratorRun {
    int exitCode = -1;
    QString errors;
    QString source;
};

// The interpreter itself, not a launcher script in front of it: each run then starts fast.
QString python() {
    // Asked once per test process; later runs reuse the answer, and empty output falls back to the
    // configured command.
    static const QString path = [] {
        QProcess p;
        p.start(QStringLiteral(QL_PYTHON),
                {QStringLiteral("-c"), QStringLiteral("import sys; print(sys.executable)")});
        p.waitForFinished(30000);
        const QString found = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        return found.isEmpty() ? QStringLiteral(QL_PYTHON) : found;
    }();
    return path;
}

// Puts the table into the home as in.tsv and has the generator write out.cpp beside it. The EXPECT
// checks do not stop the run, so callers still get a result to judge.
GeneratorRun runGenerator(const TempHome& home, const QByteArray& tsv, int block) {
    const QString in = home.file(QStringLiteral("in.tsv"));
    const QString out = home.file(QStringLiteral("out.cpp"));
    QFile f(in);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tsv);
    // Closing flushes the table to disk before the generator reads it.
    f.close();
    QProcess p;
    p.start(python(),
            {QStringLiteral(QL_STRING_GENERATOR), QStringLiteral("--tsv"), in,
             QStringLiteral("--block"), QString::number(block), QStringLiteral("--out"), out});
    EXPECT_TRUE(p.waitForFinished(30000));
    GeneratorRun run;
    // A crash counts as -1, so it cannot pass for a refusal.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.errors = QString::fromUtf8(p.readAllStandardError());
    QFile o(out);
    // With no output file the source stays empty, which the refusal test relies on.
    if (o.open(QIODevice::ReadOnly))
        run.source = QString::fromUtf8(o.readAll());
    return run;
}

QByteArray longText(int n) {
    return QByteArray(n, 'a');
}

} // namespace

// A piece holds 251 characters, so 300 need two numbers and 600 need three: text 10 then reaches
// 11 or 12 and meets the next text there. With block 16, text 15 runs on into 16, outside its
// block. English lies three blocks up, so 8000 with block 9000 lands on 35000.
TEST(StringTableGenerator, RefusesTablesThatDoNotFit) {
    struct Case {
        const char* name;
        QByteArray tsv;
        int block;
        const char* message;
    } cases[] = {
        {"second piece overwrites the next text", "10\t" + longText(300) + "\n11\tNext\n", 320,
         "German text 11 would overwrite piece 2 of German text 10"},
        {"French piece overwrites French text", "10\tkurz\t" + longText(600) + "\n12\tx\tsuite\n",
         320, "French text 12 would overwrite piece 3 of French text 10"},
        {"entry above 32767", "8000\tde\t\t\ten\n", 9000, "above 32767"},
        {"number not below the block", "320\tx\n", 320, "not below the block size"},
        {"piece leaves the block", "15\t" + longText(300) + "\n", 16, "leaves the block"},
        {"number past the own texts", "23000\tx\n", 320, "not below the block size"},
        {"own text leaves its block", "22999\t" + longText(300) + "\n", 320, "leaves the block"},
        {"out of order", "20\ta\n10\tb\n", 320, "out of order"},
        {"duplicate number", "10\ta\n10\tb\n", 320, "out of order"},
        {"unknown escape", "10\ta\\qb\n", 320, "unknown escape"},
        {"too many columns", "10\ta\tb\tc\td\te\n", 320, "more than five columns"},
        {"not a number", "x1\ta\n", 320, "is not a number"},
        {"continuation character in a text", "10\ta\x1f\n", 320, "continuation character"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so one case's output is not taken for another's.
        TempHome home;
        const GeneratorRun run = runGenerator(home, c.tsv, c.block);
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_TRUE(run.errors.contains(QLatin1String(c.message)))
            << c.name << ": " << run.errors.toStdString();
        EXPECT_TRUE(run.source.isEmpty()) << c.name;
    }
}

// With block 100, text 5 goes to 5, 105, 205 and 305. Quotes, question marks, backslashes and
// non-ASCII bytes come out as octal. The total of 7 is four entries for text 5, one for 6 and two
// for 7.
TEST(StringTableGenerator, WritesEntriesAtTheirBlockPlaces) {
    TempHome home;
    const GeneratorRun run = runGenerator(
        home, "# comment\n\n5\tde\tfr\tit\ten\n6\t\u00fc\"?\\\\\n7\t" + longText(253) + "\n", 100);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    for (const char* expected :
         {"{5, \"de\"}", "{105, \"fr\"}", "{205, \"it\"}", "{305, \"en\"}",
          "{6, \"\\303\\274\\042\\077\\134\"}", "{8, \"aa\"}", "= {100, kEntries, 7}"})
        EXPECT_TRUE(run.source.contains(QLatin1String(expected))) << expected;
    // The first piece ends in the continuation character (octal 037); the remaining two letters
    // follow under 8.
    EXPECT_TRUE(run.source.contains(QStringLiteral("{7, \"") + QString(251, u'a') + "\\037\"}"));
}

// Own texts step by 3000 per language, whatever block size is passed: 20001, 23001, 26001, 29001.
TEST(StringTableGenerator, OwnTextsLieInTheirOwnBlock) {
    TempHome home;
    const GeneratorRun run = runGenerator(home, "5\tde\n20001\tde\tfr\tit\ten\n", 100);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    for (const char* expected :
         {"{20001, \"de\"}", "{23001, \"fr\"}", "{26001, \"it\"}", "{29001, \"en\"}"})
        EXPECT_TRUE(run.source.contains(QLatin1String(expected))) << expected;
}
