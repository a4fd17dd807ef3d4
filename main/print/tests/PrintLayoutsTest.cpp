// The shipped layouts: each fits its staging table, and the payment and creditor lists come
// out as documents with every row, the group totals and the page count.

#include "MLog.h"
#include "MQLFile.h"
#include "MQLGlobal.h"
#include "PdfText.h"
#include "PrintDatabase.h"
#include "PrintFill.h"
#include "PrintReport.h"
#include "PrintTableRows.h"
#include "PrintTestSupport.h"
#include "ReportData.h"
#include "ReportDefinition.h"
#include "ReportLayouts.h"
#include "ShownWindows.h"
#include "SqliteStatement.h"
#include "clsPrintGlobal.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// Every column a template names: {FIELD}, {FIELD|fmt}, {a?b:c}, not formulas or values.
QSet<QString> fieldsOf(const QString& text) {
    // Names are collected in lower case, because the caller compares them with lower-cased column
    // names. "{A|fmt}" yields a, and "{A?B:'x'}" yields a and b.
    QSet<QString> fields;
    static const QRegularExpression token(QStringLiteral("\\{([^{}]*)\\}"));
    // Doubled braces are literal text and are removed first. Otherwise the pattern would find a
    // token inside "{{x}}" and report x as a column.
    for (const auto& m : token.globalMatch(QString(text).replace("{{", "").replace("}}", ""))) {
        const QString inner = m.captured(1);
        // A leading = marks a formula and a leading # a value of the renderer, so neither needs a
        // column in the table.
        if (inner.startsWith('=') || inner.startsWith('#'))
            continue;
        // Only the part before the bar names data; what follows is a format. Splitting at ? and :
        // then gives the condition and both branches, or the single field if there is no
        // condition.
        for (QString operand : inner.section('|', 0, 0).split(QRegularExpression("[?:]"))) {
            operand = operand.trimmed();
            // A branch may also be a quoted constant or a formula, which is no column either. An
            // empty branch, as in "{A?B:}", is skipped too.
            if (!operand.isEmpty() && !operand.startsWith('\'') && !operand.startsWith('='))
                fields.insert(operand.toLower());
        }
    }
    return fields;
}

// Unites the fields of all cells, so a column used in several places is checked once.
QSet<QString> fieldsOf(const QList<ReportRow>& rows) {
    QSet<QString> f;
    for (const ReportRow& r : rows)
        for (const ReportCell& c : r.cells)
            f.unite(fieldsOf(c.text));
    return f;
}

TEST(PrintLayouts, EveryReportHasALayoutThatNamesOnlyColumnsOfItsTable) {
    PrintFixture f;
    QStringList reports = PrintDatabase::reportTables();
    reports.removeAll("DTAHdr"); // the accompanying slip prints through its own control
    reports.removeAll("DTADtl");
    QStringList layouts = reportLayoutNames();
    // Both lists are sorted because only membership counts. Equality works in both directions: a
    // table without a layout fails, and so does a layout without a table.
    layouts.sort();
    QStringList expected = reports;
    expected.sort();
    EXPECT_EQ(layouts, expected);

    for (const QString& report : reports) {
        SCOPED_TRACE(report.toStdString());
        ReportDefinition def;
        QString error;
        // Without a definition the checks below would say nothing, so a layout that fails to load
        // ends the test with its error text.
        ASSERT_TRUE(PrintReport::LoadLayout(report, def, &error)) << error.toStdString();
        QSet<QString> columns;
        SqliteStatement st(f.handle(),
                           QStringLiteral("SELECT name FROM pragma_table_info(?1, 'print')"));
        st.bindText(1, report);
        while (st.step())
            columns.insert(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)))
                    .toLower());
        // Page header, column header, detail and both footers go into one set, so an unknown name
        // is found wherever it is used.
        QSet<QString> used = fieldsOf(def.pageHeader) + fieldsOf(def.columnHeader) +
                             fieldsOf(def.detail) + fieldsOf(def.reportFooter) +
                             fieldsOf(def.pageFooter);
        // A group key is a bare column name, so it is wrapped in braces to pass through the same
        // parser as the templates.
        for (const ReportGroup& g : def.groups)
            used += fieldsOf(g.header) + fieldsOf(g.footer) + fieldsOf("{" + g.key + "}");
        // A layout may leave the amount or the currency empty. That gives "{}", from which the
        // parser takes no field, so nothing is reported.
        used += fieldsOf("{" + def.amount + "}") + fieldsOf("{" + def.currency + "}");
        // Each unknown name is reported on its own and the loop goes on, so one run lists all of
        // them for a report.
        for (const QString& u : used)
            EXPECT_TRUE(columns.contains(u)) << "unknown column " << u.toStdString();
        // Every cell lies on the page.
        const double width = (def.landscape ? 297.0 : 210.0) - def.marginLeft - def.marginRight;
        // The right edge of a cell is measured from the left margin. With margins of 10 mm on each
        // side, an upright A4 page leaves 190 mm and a landscape one 277 mm. The extra 0.01 only
        // absorbs rounding of the decimal positions.
        for (const ReportRow& r : def.detail + def.columnHeader + def.pageHeader)
            for (const ReportCell& c : r.cells)
                EXPECT_LE(c.x + c.w, width + 0.01) << c.text.toStdString();
    }
}

QString imagesDir() {
    // The folder is set by the build. It is created on demand, since saving an image into a
    // missing folder would fail, and mkpath also succeeds if the folder is already there.
    const QString dir = QStringLiteral(QL_REPORT_IMAGES_DIR);
    QDir().mkpath(dir);
    return dir;
}

// Every layout over two sample rows: one page, both rows, written as page images to look at.
// In every language, on one page, and no heading or label cut for want of room.
TEST(PrintLayouts, EveryLayoutPrintsSampleRowsOnOnePage) {
    const struct {
        int16_t language;
        const char* letter;
    } languages[] = {{modResourceString::LanguageGerman, "D"},
                     {modResourceString::LanguageFrench, "F"},
                     {modResourceString::LanguageItalian, "I"},
                     {modResourceString::LanguageEnglish, "E"}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.letter);
        // Has to come before the labels are built, because they take their texts in the language
        // in force at that moment.
        modResourceString::SetLanguage(language.language);
        PrintFixture f;
        QStringList reports = reportLayoutNames();
        for (const QString& report : reports) {
            SCOPED_TRACE(report.toStdString());
            // The declared column types decide which sample value each column gets, so a new
            // column is filled without a change here.
            SqliteStatement info(
                f.handle(),
                QStringLiteral("SELECT name, type FROM pragma_table_info(?1, 'print')"));
            info.bindText(1, report);
            QStringList names, values;
            while (info.step()) {
                const QString name = QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0)));
                const QString type = QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1)));
                names.append(name);
                // The values are SQL literals: texts carry their own quotes, numbers do not. Order
                // matters for text columns, as a currency code must be caught before the general
                // branch. That branch uses the part of the name after the first underscore, so
                // CRE_Name becomes "Name Zürich", which also brings an umlaut onto the page.
                if (type == "CURRENCY")
                    values.append("1234.5");
                else if (type == "DATETIME")
                    values.append("'2024-04-02 00:00:00'");
                else if (type == "BIT")
                    values.append("-1");
                else if (type == "LONG" || type == "SHORT")
                    values.append(name.endsWith("ZIP") ? "8001" : "3");
                else if (type == "DOUBLE")
                    values.append("7.7");
                else if (name.contains("CurrencyCode"))
                    values.append("'CHF'");
                else
                    values.append("'" + name.section('_', 1) + " Zürich'");
            }
            // The two rows are identical, so they share the value of any group key and fall into
            // the same group.
            for (int i = 0; i < 2; ++i)
                f.exec(QStringLiteral("INSERT INTO print.\"%1\" (%2) VALUES (%3)")
                           .arg(report, names.join(','), values.join(',')));
            ReportDefinition def;
            ReportData data;
            ASSERT_TRUE(PrintReport::LoadLayout(report, def, nullptr));
            ASSERT_TRUE(PrintReport::ReadRows(f.handle(), report, data, nullptr));
            // The labels the program hands each report, so the pages read as a user sees them.
            ReportFormulas formulas;
            const clsPrintGlobal labels;
            // The case of the last letter counts: PyEdPAYd takes the detailed labels and PyEdPAYs
            // the short ones, while PyEdDEB matches neither and gets its labels from the lists
            // below.
            if (report.endsWith(u'd') && report.startsWith(QLatin1String("PyEd")))
                labels.PAY_SetReportVars(formulas, PrintAccountKind::All);
            else if (report.endsWith(u's') && report.startsWith(QLatin1String("PyEd")))
                labels.PAY_SetReportVarsShort(formulas, PrintAccountKind::All);
            else if (report == QLatin1String("OrdAll"))
                labels.ORD_SetReportVars(formulas, PrintAccountKind::All);
            else {
                // The labels the calling windows hand these reports.
                using Labels = std::initializer_list<std::pair<const char*, int>>;
                // The numbers are keys of the resource texts. Each list has to be a named
                // variable, because an initializer_list does not own its elements; they live as
                // long as the variable that was initialised with them.
                const Labels credits = {{"Title", 1345},
                                        {"Field1", 1344},
                                        {"Field2", 1343},
                                        {"Field3", 1338},
                                        {"AccountType", 1341}};
                const Labels debits = {{"Title", 1135},
                                       {"Field1", 1133},
                                       {"Field2", 1134},
                                       {"Field3", 1132},
                                       {"AccountType", 1341}};
                const Labels options = {{"Title", 1336}, {"Field1", 1335}};
                // The labels the ESR credits window hands its list.
                const Labels credited = {
                    {"Title", 1104},       {"lblAccountNr", 1091},    {"lblESRNr", 1096},
                    {"ESRType", 1097},     {"TransactionType", 1107}, {"RefNr", 1101},
                    {"BookingText", 1093}, {"lblAmount", 1092},       {"lblDueDate", 1095},
                    {"lblCosts", 1094},    {"lblREJ", 1102},          {"Total", 1105},
                    {"lblFileDate", 1098}};
                const Labels none = {};
                // All operands are variables of the same type, so the reference binds to one of
                // the lists above and its elements stay alive for the loop.
                const Labels& texts = report == QLatin1String("TolDCred")  ? credits
                                      : report == QLatin1String("PyEdDEB") ? debits
                                      : report == QLatin1String("TolOpt")  ? options
                                      : report == QLatin1String("ESRAvis") ? credited
                                                                           : none;
                for (const auto& [name, text] : texts)
                    formulas.Append(QString::fromLatin1(name),
                                    modResourceString::GetResText(int16_t(text)));
                // A report without a list of its own still gets a title, its table name, so that
                // its heading is not blank.
                if (texts.size() == 0)
                    formulas.Append(QStringLiteral("Title"), report);
            }
            // Runs after the branches, so every report gets the common labels whichever set it
            // took.
            PrintReport::AddCommonFormulas(formulas);
            // The dispatch window prints its orders with labels of its own.
            ReportFormulas dispatch;
            // OrdAll is rendered twice from the same definition and rows, here with the dispatch
            // labels and below with those of the payment reports. Both sets have to fit into the
            // same cells.
            if (report == QLatin1String("OrdAll")) {
                for (const auto& [name, text] :
                     std::initializer_list<std::pair<const char*, int>>{{"Title", 1268},
                                                                        {"Field1", 1260},
                                                                        {"Field2", 1271},
                                                                        {"Field3", 1258},
                                                                        {"AccountType", 1393},
                                                                        {"Total", 1269},
                                                                        {"Payments", 1266},
                                                                        {"Order", 1263},
                                                                        {"FileName", 1262},
                                                                        {"OrderPayments", 1265},
                                                                        {"DebitAccount", 1261},
                                                                        {"OrderDate", 1270},
                                                                        {"ReferenceId", 1267}})
                    dispatch.Append(QString::fromLatin1(name),
                                    modResourceString::GetResText(int16_t(text)));
                // An order of two currencies: its amount in each, one line apiece.
                QStringList amounts;
                // Each line is split after the three letters of the code. From "CHF 1'234.50" the
                // code CHF goes into the resource text in place of %1, and " 1'234.50" is appended
                // with its leading blank.
                for (const char* line : {"CHF 1'234.50", "EUR 70.00"}) {
                    const QString code = QString::fromLatin1(line).left(3);
                    amounts << modResourceString::GetResTextArgs(
                                   22192, {{QStringLiteral("%1"), Variant(code)}}) +
                                   QString::fromLatin1(line).mid(3);
                }
                // The line break puts both amounts into one label, so the cell has to be high
                // enough for two lines or it is listed as cut.
                dispatch.Append(QStringLiteral("OrderAmount"), amounts.join(u'\n'));
                PrintReport::AddCommonFormulas(dispatch);
                ReportRenderer byDispatch(def, data, dispatch.toHash(), PrintReport::Options());
                const QList<QImage> dispatchPages = byDispatch.renderImages(90);
                // Checked before the first page is used below. A second page would mean that two
                // rows no longer fit with their headings.
                ASSERT_EQ(dispatchPages.size(), 1);
                // Comparing the joined names with an empty string makes a failure show which
                // labels were cut, where a plain count would not.
                EXPECT_EQ(byDispatch.cutLabels().join(u'|').toStdString(), "") << "dispatch labels";
                // The extra word in the file name keeps this image from being overwritten by the
                // normal OrdAll sample of the same language.
                EXPECT_TRUE(dispatchPages[0].save(
                    QStringLiteral("%1/sample-OrdAll-dispatch-%2.png")
                        .arg(imagesDir(), QLatin1String(language.letter))));
            }
            ReportRenderer renderer(def, data, formulas.toHash(), PrintReport::Options());
            const QList<QImage> pages = renderer.renderImages(90);
            ASSERT_EQ(pages.size(), 1);
            EXPECT_EQ(renderer.cutLabels().join(u'|').toStdString(), "");
            // The language letter is part of the name, as in sample-TolOpt-D.png, so the four
            // passes do not overwrite each other.
            EXPECT_TRUE(
                pages[0].save(QStringLiteral("%1/sample-%2-%3.png")
                                  .arg(imagesDir(), report, QLatin1String(language.letter))));
        }
    }
    // The language outlives the test, and later tests in the same process compare German texts.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

// More payments of client 1 for a full detailed list: communications, references, signers,
// a foreign currency and a long name.
const char* kMorePayments = R"(
INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_BookingTextId, PAY_SortCriteriaId,
  PAY_CountryCode, PAY_CurrencyCode, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF,
  PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr, PAY_Communication1, PAY_Communication2,
  PAY_Beneficiary1, PAY_Beneficiary2, PAY_UUID) VALUES
 (20, 2, 2, 1, 1, 'CH', 'CHF', 7, 207, 2, '2024-04-10 00:00:00', 3450.00, 0, -1, '',
  'Leasing April', 'Vertrag 88-1234', '', '', 'U20'),
 (21, 2, 1, 2, NULL, 'CH', 'CHF', 2, 202, 3, '2024-04-11 00:00:00', 187.35, 0, -1,
  '210000000003139471430009017', '', '', '', '', 'U21'),
 (22, 3, 4, NULL, NULL, 'DE', 'EUR', 4, 204, 3, '2024-04-12 00:00:00', 0, 12500.5, 0, '',
  'Rechnung 2024-117 Maschinenteile', '', '', '', 'U22'),
 (23, 1, 3, 1, 2, 'CH', 'CHF', 3, 103, 1, '2024-04-15 00:00:00', 980.00, 0, -1, '',
  'Miete Mai', '', 'Anna Weber-Meier', '8143 Uetliberg', 'U23');
INSERT INTO Signatures VALUES (3, 2, 1, '2024-04-01 10:00:00'), (20, 2, 2, '2024-04-02 08:00:00'),
  (21, 1, 1, '2024-04-02 08:00:00'), (21, 2, 2, '2024-04-02 09:00:00'),
  (21, 3, 3, '2024-04-02 10:00:00'), (22, 1, 3, '2024-04-03 11:00:00');
)";

class PrintOutput : public ::testing::Test {
protected:
    // Runs before each test of this fixture, so the German texts expected below do not depend on
    // what an earlier test left in force.
    void SetUp() override { modResourceString::SetLanguage(modResourceString::LanguageGerman); }
    // Fills the report's table from the payments list with the detailed labels, as the
    // payment window prints.
    ReportFormulas fillPayments(PrintFixture& f, const QString& report) {
        // The due date order of this list becomes the order of the rows within each account group
        // of the printed report.
        auto list = f.payments(QStringLiteral("PAY_DueDate"));
        PrintFill fill(f.db().Database());
        EXPECT_TRUE(fill.SetPrintTable(report));
        // Fill knows only the PrintRecordExtender interface. This adapter passes its callback on
        // to clsPrintGlobal and adds the database handle that the signer lookup needs.
        struct Owner : PrintRecordExtender {
            sqlite3* db;
            void CopyRecordExtended(PrintTableRows& rows) override {
                clsPrintGlobal().PAY_CopyRecordExtended(rows, db);
            }
        } owner;
        // The pointer has no initial value, so it must be set before Fill can call back. The
        // adapter is a local object and stays valid because Fill is called in this same function.
        owner.db = f.handle();
        fill.SetSrcRecordset(list);
        fill.SetOwner(&owner);
        // An EXPECT and not an ASSERT, because a fatal assertion can only be used in a function
        // that returns void and this one returns the labels.
        EXPECT_EQ(fill.Fill(), PrintFill::Result::Filled) << fill.LastError().toStdString();
        ReportFormulas formulas;
        // Must match the table that was filled: the detailed layout needs labels that the short
        // set does not have, such as CREBank and Signature1.
        if (report.compare("PyEdPAYd", Qt::CaseInsensitive) == 0)
            clsPrintGlobal().PAY_SetReportVars(formulas, PrintAccountKind::All);
        else
            clsPrintGlobal().PAY_SetReportVarsShort(formulas, PrintAccountKind::All);
        PrintReport::AddCommonFormulas(formulas);
        return formulas;
    }
    // Returns void so that it can use fatal assertions. They leave only this helper, and the
    // calling test goes on.
    void savePages(sqlite3* db, const QString& report, const ReportFormulas& formulas) {
        ReportDefinition def;
        ReportData data;
        ASSERT_TRUE(PrintReport::LoadLayout(report, def, nullptr));
        ASSERT_TRUE(PrintReport::ReadRows(db, report, data, nullptr));
        ReportOptions options = PrintReport::Options();
        // A fixed day keeps the saved images from changing with the date of the run.
        options.today = QDate(2024, 4, 2);
        ReportRenderer renderer(def, data, formulas.toHash(), options);
        const QList<QImage> pages = renderer.renderImages(110);
        ASSERT_FALSE(pages.isEmpty());
        // Pages are numbered from 1 in the file names, so the first one is PyEdPAYd-1.png.
        for (int i = 0; i < pages.size(); ++i)
            EXPECT_TRUE(
                pages[i].save(QStringLiteral("%1/%2-%3.png").arg(imagesDir(), report).arg(i + 1)));
    }
};

// Other text may stand between two needles; only their order is checked. The first one missing
// ends the check, because the search position for the rest would no longer mean anything.
void expectInOrder(const QString& text, const QStringList& needles) {
    qsizetype from = 0;
    for (const QString& n : needles) {
        const qsizetype at = text.indexOf(n, from);
        ASSERT_GE(at, 0) << "missing or out of order: " << n.toStdString() << "\n"
                         << text.toStdString();
        // Continuing behind the match makes repeated needles count: "Total CHF" listed three times
        // needs three separate places in the text, and one match cannot serve two needles.
        from = at + n.size();
    }
}

TEST_F(PrintOutput, DetailedPaymentsListWithSignersAndTotalsPerAccountAndCurrency) {
    // The four extra payments bring the list to ten, spread over three debit accounts and two
    // currencies.
    PrintFixture f(kMorePayments);
    const ReportFormulas formulas = fillPayments(f, "PyEdPAYd");
    const QString pdf = f.testDb().home().file("payments.pdf");
    MLog::SetLogging(true);
    // The report is named in upper case, while the table was filled as PyEdPAYd, so the run has to
    // find table and layout regardless of case.
    const ReportResult r =
        PrintReport::Run(f.handle(), "PYEDPAYD", formulas, PrintReport::Destination::Pdf, pdf);
    MLog::SetLogging(false);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Equals the sum of the group counts in the text below: 4 + 4 + 2.
    EXPECT_EQ(r.recordsPrinted, 10);
    // Compares the count the run reports with the one in the finished file, so the two cannot
    // drift apart.
    EXPECT_EQ(pdfPageCount(pdf), r.pages);
    // The totals follow from the rows. The first account has 200.25 + 150.00 + 45.50 + 980.00 =
    // 1'375.75, the second 1'234.55 + 80.00 + 3'450.00 + 187.35 = 4'951.90, together CHF 6'327.65.
    // The third has only euros, 999.99 + 12'500.50 = 13'500.49. Currencies are never added
    // together, which is why the report ends with one total line for each.
    const QString text = pdfText(pdf);
    // Groups sorted by account number, rows of a group in list order (due date).
    expectInOrder(text, {"Zahlungen",
                         "QUILLORA",
                         "Bank- und Postkonti",
                         "Begünstigter",
                         "Bank des Begünstigten",
                         "Zahlungstyp",
                         "Zustand",
                         "Fäll.",
                         "Total",
                         "Lastkonto: 80-12345-6",
                         "Post",
                         "Auftraggeber: Muster AG",
                         "Elektrizitätswerk",
                         "01-2345-1",
                         "Check",
                         "Übermittelt",
                         "05.03.2024",
                         "200.25",
                         "Referenz Nr.:",
                         "210000000003139471430009017",
                         "Anna Weber",
                         "150.00",
                         "Rechnung 17",
                         "Anna Weber",
                         "45.50",
                         "Zahlung für:",
                         "Anna Weber-Meier",
                         "Anna Weber",
                         "980.00",
                         "Miete Mai",
                         "Zahlungen: 4",
                         "Total CHF",
                         "1'375.75",
                         "Lastkonto: CH23 0070 0110 0123 4567 8",
                         "Garage Zürichsee",
                         "Banküberweisung Inland",
                         "1'234.55",
                         "Erfasst von: H.Müller",
                         "Garage Zürichsee",
                         "80.00",
                         "Seite: 1 / 2",
                         "Garage Zürichsee",
                         "1. Unterschrift",
                         "3'450.00",
                         "Leasing April Vertrag 88-1234",
                         "Erfasst von: H.Müller",
                         "1. Unterschrift: H.Müller",
                         "Elektrizitätswerk",
                         "ESR blau",
                         "187.35",
                         "Freigegeben von: H.Müller / R.Berger",
                         "Zahlungen: 4",
                         "Total CHF",
                         "4'951.90",
                         "Lastkonto: CH47 0023 0000 1234 5678 9",
                         "UBS Switzerland AG",
                         "Lieferant GmbH",
                         "Freigegeben",
                         "05.04.2024",
                         "EUR",
                         "999.99",
                         "Invoice 4711",
                         "Lieferant GmbH",
                         "Ausland",
                         "12.04.2024",
                         "EUR",
                         "12'500.50",
                         "Erfasst von: Administrator",
                         "Freigegeben von: Administrator",
                         "Zahlungen: 2",
                         "Total EUR",
                         "13'500.49",
                         "Zahlungen: 10",
                         "Total CHF",
                         "6'327.65",
                         "Total EUR",
                         "13'500.49",
                         "Seite: 2 / 2"});
    // The break falls inside the group of the second account, two of whose payments stand on each
    // page. The total of that group therefore has to carry over from the first page.
    EXPECT_EQ(r.pages, 2);
    QFile log(MLog::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The line is there because logging was on during the run; it was switched off again before
    // the file is read.
    EXPECT_TRUE(QString::fromLatin1(log.readAll()).contains("Printed 10 record"));
    savePages(f.handle(), "PyEdPAYd", formulas);
    // The short list of the same payments.
    const ReportFormulas shortFormulas = fillPayments(f, "PyEdPAYs");
    savePages(f.handle(), "PyEdPAYs", shortFormulas);
}

TEST_F(PrintOutput, CreditorListAndClientLines) {
    // The added creditors cover what the others may lack: a second address line, a long bank
    // account number, and a name with an ampersand and quotation marks, which must come out as
    // typed.
    PrintFixture f(QStringLiteral(
        "INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_PostAccountNr, CRE_BankAccountNr, "
        "CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign) VALUES "
        "(10, 1, '', 'CH5604835012345678009', 'Crédit Genève SA', 'Rue du Rhône 8', "
        "'Case postale', 1204, 'Genève', 0),"
        "(11, 1, '30-3456-7', '', 'Müller & Söhne \"Bau\"', 'Bahnweg 2', '', 3011, 'Bern', 0);"));
    // Set before AddCommonFormulas runs. With two clients the list is expected to say whose
    // creditors it shows, as "Mandant: Muster AG".
    modGlobal::SetClientCount(2);
    // This fills the table directly, without PrintFill. The INSERT names no columns, so the SELECT
    // has to give them in the order of the table, and the order by name decides the order of the
    // printed rows.
    f.exec(QStringLiteral(
        "INSERT INTO print.TolDCred SELECT CRE_Id, CRE_PostAccountNr, CRE_BankAccountNr, "
        "CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City FROM main.Creditors WHERE "
        "CRE_ClientId = 1 ORDER BY CRE_Name"));
    ReportFormulas formulas;
    formulas.Append("Title", "Begünstigte");
    formulas.Append("Field1", "Name");
    formulas.Append("Field2", "Adresse");
    formulas.Append("Field3", "Bank- / Postkonto");
    formulas.Append("AccountType", "mit Bankkonto");
    PrintReport::AddCommonFormulas(formulas);
    const QString pdf = f.testDb().home().file("creditors.pdf");
    const ReportResult r =
        PrintReport::Run(f.handle(), "toldcred", formulas, PrintReport::Destination::Pdf, pdf);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Four creditors of client 1 from the fixture and the two added above.
    EXPECT_EQ(r.recordsPrinted, 6);
    EXPECT_EQ(pdfPageCount(pdf), 1);
    // Account numbers are printed in blocks of four: CH5604835012345678009 becomes "CH56 0483 5012
    // 3456 7800 9". Postal code and city share one cell, as in "1204 Genève". "Case postale" comes
    // after the account number, because the second address line is printed one line lower.
    expectInOrder(pdfText(pdf), {"Begünstigte",
                                 "QUILLORA",
                                 "mit Bankkonto",
                                 "Mandant: Muster AG",
                                 "Name",
                                 "Adresse",
                                 "Bank- / Postkonto",
                                 "Anna Weber",
                                 "Dorfstrasse 3",
                                 "8143 Stallikon",
                                 "Crédit Genève SA",
                                 "Rue du Rhône 8",
                                 "1204 Genève",
                                 "CH56 0483 5012 3456 7800 9",
                                 "Case postale",
                                 "Elektrizitätswerk",
                                 "01-2345-1",
                                 "Garage Zürichsee",
                                 "Lieferant GmbH",
                                 "Hauptstraße 1",
                                 "München",
                                 "DE89 3704 0044 0532 0130 00",
                                 "Müller & Söhne \"Bau\"",
                                 "3011 Bern",
                                 "30-3456-7",
                                 "Begünstigte: 6",
                                 "Datum:",
                                 "Seite: 1 / 1"});
    savePages(f.handle(), "TolDCred", formulas);
}

TEST_F(PrintOutput, PreviewPaintsTheReportAndReturnsWhenClosed) {
    PrintFixture f;
    f.exec(QStringLiteral("INSERT INTO print.TolOpt (OPT_Id, OPT_Text) VALUES (1, 'Miete'), "
                          "(2, 'Strom')"));
    ReportFormulas formulas;
    formulas.Append("Title", "Buchungstexte");
    formulas.Append("Field1", "Buchungstext");
    PrintReport::AddCommonFormulas(formulas);
    QString title;
    // The preview is modal, so Run returns only once the window is closed, and this callback has
    // to do that or the test would hang. It ignores windows that are not modal, and it acts once:
    // a stored title means that the preview has already been handled.
    ShownWindows shown([&](QWidget* preview) {
        if (!preview->isModal() || !title.isEmpty())
            return;
        // Read before the window is closed, and kept as the proof that it appeared.
        title = preview->windowTitle();
        preview->close();
    });
    const ReportResult r =
        PrintReport::Run(f.handle(), "TolOpt", formulas, PrintReport::Destination::Preview);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    // Both rows count as printed although the preview was closed without sending anything to a
    // printer.
    EXPECT_EQ(r.recordsPrinted, 2);
    // Without this check the test would also pass if Run returned without showing a window.
    EXPECT_FALSE(title.isEmpty());
}

TEST_F(PrintOutput, AReportThatCannotRunShowsThePrinterMessageAndWritesNothing) {
    PrintFixture f;
    QList<MQLGlobal::MessageRequest> shown;
    // Collects the messages and answers each with OK, so no message box waits for a user. The
    // earlier handler is kept to be put back.
    const auto previous = MQLGlobal::setMessageHandler([&](const MQLGlobal::MessageRequest& m) {
        shown.append(m);
        return int(MQLGlobal::vbOK);
    });
    const QString pdf = f.testDb().home().file("none.pdf");
    // DTAHdr has no layout here; a folder that does not exist cannot take the file.
    const ReportResult noLayout = PrintReport::Run(f.handle(), "DTAHdr", ReportFormulas(),
                                                   PrintReport::Destination::Pdf, pdf);
    // Here the report itself is in order and only the target folder is missing, so the run has to
    // refuse with the text of MQLFile::TargetRefusal and not with the general printer message.
    const ReportResult noFolder =
        PrintReport::Run(f.handle(), "TolOpt", ReportFormulas(), PrintReport::Destination::Pdf,
                         f.testDb().home().file("gone/none.pdf"));
    // Put back before the first check. The handler refers to the local list, and a failing ASSERT
    // would leave the test with the handler still installed and the list gone.
    MQLGlobal::setMessageHandler(previous);
    EXPECT_FALSE(noLayout.ok);
    EXPECT_FALSE(noFolder.ok);
    // One message for each failed run, in the order of the runs. It is fatal because the entries
    // are read by index below.
    ASSERT_EQ(shown.size(), 2);
    for (const auto& m : shown) {
        EXPECT_EQ(m.title, "Druckerfehler");
        // The mask keeps only the icon part of the style, so the choice of buttons is not tested.
        EXPECT_EQ(m.style & 0x70, int(MQLGlobal::vbExclamation));
    }
    // The general text appears for the missing layout, since from the user's side the report
    // simply cannot be printed.
    EXPECT_EQ(shown[0].prompt, "Es kann nicht gedruckt werden.\n\nBitte überprüfen Sie die "
                               "Druckereinrichtung \nund den Druckeranschluss.");
    // The missing folder is named as such, before anything is rendered.
    EXPECT_EQ(shown[1].prompt, MQLFile::TargetRefusal(f.testDb().home().file("gone/none.pdf")));
    // The run without a layout had a usable target path, so this shows that it gave up before
    // creating the file.
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
