// ql-dbshell FILE [SQL...]: runs Jet SQL against a database file through the translator,
// printing the SQLite text and the rows. Without SQL arguments it reads statements from
// standard input, one per line.

#include "JetConstants.h"
#include "JetDatabase.h"
#include "JetEngine.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "JetSqlTranslator.h"
#include "JetWorkspace.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// The text of one cell. Null and binary values get a marker, the latter with its size alone, so no
// raw bytes reach the terminal: a value of 12 bytes shows as <12 bytes>.
QString display(const Variant& v) {
    if (v.isNull())
        return QStringLiteral("Null");
    if (v.type() == VarType::Binary)
        return QStringLiteral("<") + QString::number(v.toBytes().size()) +
               QStringLiteral(" bytes>");
    return v.toString();
}

// Runs one statement and returns 0, or 1 after printing a JetError. The error ends here, so a
// failed statement does not keep main from running the next one.
int run(JetDatabase& db, const QString& jetSql, QTextStream& out) {
    try {
        JetSqlTranslator translator;
        // This translation serves the printed text and the choice by kind; Execute and
        // OpenRecordset below get the Jet SQL itself. If translate raises, the database has not
        // been touched yet.
        const TranslatedSql t = translator.translate(jetSql);
        out << "-- " << t.sql << "\n";
        if (t.kind != TranslatedSql::Kind::Select) {
            const long n = db.Execute(jetSql, Jet::dbFailOnError);
            out << n << " row(s) affected\n";
            return 0;
        }
        auto rs = db.OpenRecordset(jetSql, Jet::dbOpenSnapshot);
        QStringList names;
        for (int i = 0; i < rs->FieldCount(); ++i)
            names << rs->Fields(i).Name();
        out << names.join(QLatin1Char('|')) << "\n";
        long rows = 0;
        while (!rs->IsEOF()) {
            QStringList values;
            for (int i = 0; i < rs->FieldCount(); ++i)
                values << display(rs->Value(i));
            out << values.join(QLatin1Char('|')) << "\n";
            ++rows;
            rs->MoveNext();
        }
        out << rows << " row(s)\n";
        rs->Close();
        return 0;
    } catch (const JetError& e) {
        out << "Error " << e.Number << ": " << e.Description << "\n";
        return 1;
    }
}

const char* const kUsage =
    "Usage: ql-dbshell [-DBSHARE] FILE [SQL...]\n"
    "Runs Jet SQL against a Quillora database file and shows the SQLite text it became and\n"
    "the rows it gave.\n\n"
    "Commands:\n"
    "  ql-dbshell FILE\n"
    "      reads statements from standard input, one per line, until end of input (Ctrl+D)\n"
    "      example: ql-dbshell ~/.local/share/quillora/quillora.db\n"
    "  ql-dbshell FILE SQL...\n"
    "      runs each SQL argument in turn (quote each statement as one argument)\n"
    "      example: ql-dbshell quillora.db \"SELECT CLI_Id, CLI_Name FROM Clients;\"\n\n"
    "Options:\n"
    "  -DBSHARE     opens the database shared instead of exclusively, so Quillora may run\n"
    "               meanwhile (it must have been started with -dbshare as well)\n"
    "               example: ql-dbshell -DBSHARE quillora.db \"SELECT Count(*) FROM Users;\"\n"
    "  -h, --help   shows this text\n";

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    bool shared = false;
    args.erase(std::remove_if(args.begin(), args.end(),
                              [&](const QString& a) {
                                  // compare gives 0 for equal texts, so a non-zero result keeps
                                  // the argument. The switch counts in any position and any case,
                                  // and it is gone before the first argument is taken as FILE.
                                  if (a.compare(QLatin1String("-DBSHARE"), Qt::CaseInsensitive))
                                      return false;
                                  shared = true;
                                  return true;
                              }),
               args.end());
    // Asked before the check for FILE, so that the help can be had without one.
    if (args.contains(QLatin1String("-h")) || args.contains(QLatin1String("--help"))) {
        out << kUsage;
        return 0;
    }
    if (args.isEmpty()) {
        QTextStream(stderr) << "ql-dbshell: missing argument FILE\n\n" << kUsage;
        // 2 tells a wrong call from a statement or database error, which ends with 1.
        return 2;
    }
    try {
        auto ws =
            JetEngine::instance().CreateWorkspace(QString(), QStringLiteral("admin"), QString());
        // takeFirst removes FILE, so what stays in args is SQL; an empty rest selects reading from
        // standard input.
        auto db = ws->OpenDatabase(args.takeFirst(), !shared, false);
        int rc = 0;
        if (!args.isEmpty()) {
            // The codes are joined with |=, so one failure makes the exit code 1 although the
            // later statements still run.
            for (const QString& sql : args)
                rc |= run(*db, sql, out);
            out.flush();
            return rc;
        }
        std::string line;
        // The prompt has no line end and the stream is buffered, so without the flush it could
        // stay unseen while getline waits.
        out << "jet> " << Qt::flush;
        while (std::getline(std::cin, line)) {
            const QString sql = QString::fromStdString(line).trimmed();
            if (!sql.isEmpty())
                rc |= run(*db, sql, out);
            out << "jet> " << Qt::flush;
        }
        out << "\n";
        return rc;
    } catch (const JetError& e) {
        // Reached by errors in opening the workspace or the database; those of a statement are
        // caught in run.
        out << "Error " << e.Number << ": " << e.Description << "\n";
        return 1;
    }
}
