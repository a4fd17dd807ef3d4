// Renders layouts to PDF and reads the files back with pdftotext/pdfinfo.

#include "ReportRenderer.h"
#include "PdfText.h"
#include "ReportOutput.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A payments list in miniature: grouped per debit account, amounts per currency.
const char* kGroupedLayout = R"({
  "name": "Test",
  "orientation": "portrait",
  "font": {"family": "Arial", "size": 9},
  "amount": "PAY_AmountInCHF?PAY_AmountCHF:PAY_AmountFC",
  "currency": "PAY_AmountInCHF?'CHF':PAY_CurrencyCode",
  "pageHeader": [
    {"cells": [{"x": 0, "w": 120, "text": "{=Title}", "size": 14, "bold": true},
               {"x": 120, "w": 63, "text": "{=ProgName}", "align": "right"}], "gapAfter": 2}
  ],
  "columnHeader": [
    {"bold": true, "ruleBelow": true, "cells": [
      {"x": 0, "w": 80, "text": "{=Field1}"},
      {"x": 80, "w": 40, "text": "{=Field2}"},
      {"x": 140, "w": 43, "text": "{=Field3}", "align": "right"}]}
  ],
  "groups": [{"key": "USD_AccountNr",
    "header": [{"bold": true, "cells": [{"x": 0, "w": 183, "text": "{=Bank} {USD_AccountNr}"}]}],
    "footer": [
      {"ruleAbove": true, "cells": [{"x": 0, "w": 100, "text": "{=Payments}: {#count}"}]},
      {"perCurrency": true, "gapAfter": 3, "cells": [
        {"x": 80, "w": 40, "text": "{=Total} {#currency}"},
        {"x": 140, "w": 43, "text": "{#sum}", "align": "right"}]}
    ]}],
  "detail": [
    {"cells": [{"x": 0, "w": 80, "text": "{PAY_BeneficiaryName}"},
               {"x": 80, "w": 40, "text": "{PAY_DueDate|date}"},
               {"x": 120, "w": 18, "text": "{PAY_AmountInCHF?'CHF':PAY_CurrencyCode}"},
               {"x": 140, "w": 43, "text": "{PAY_AmountInCHF?PAY_AmountCHF:PAY_AmountFC|amount}", "align": "right"}]},
    {"skipIfEmpty": true, "cells": [{"x": 4, "w": 150, "text": "{PAY_Communication1}", "italic": true}]}
  ],
  "reportFooter": [
    {"ruleAbove": true, "bold": true, "cells": [{"x": 0, "w": 100, "text": "{=Payments}: {#count}"}]},
    {"perCurrency": true, "bold": true, "cells": [
        {"x": 80, "w": 40, "text": "{=Total} {#currency}"},
        {"x": 140, "w": 43, "text": "{#sum}", "align": "right"}]}
  ],
  "pageFooter": [
    {"ruleAbove": true, "cells": [{"x": 0, "w": 100, "text": "{=Date} {#today}"},
                                  {"x": 100, "w": 83, "text": "{=Page} {#page} / {#pages}", "align": "right"}]}
  ]
})";

// Parses a layout for a test. The check is an EXPECT because an ASSERT cannot be used in a
// function that returns a value; after a parse error the test goes on with whatever the definition
// holds.
ReportDefinition layout(const char* json) {
    ReportDefinition def;
    QString error;
    EXPECT_TRUE(ReportDefinition::fromJson(QByteArray(json), def, &error)) << error.toStdString();
    return def;
}

// The formula values that the grouped layout names. "Date" and "Page" bring their own colon, while
// "Payments" gets its colon from the layout; the test of the French spacing depends on this
// difference.
QHash<QString, QString> labels() {
    return {{"Title", "Zahlungen"},    {"ProgName", "QUILLORA"}, {"Field1", "Begünstigter"},
            {"Field2", "Fälligkeit"},  {"Field3", "Betrag"},     {"Bank", "Lastkonto"},
            {"Payments", "Zahlungen"}, {"Total", "Total"},       {"Date", "Datum:"},
            {"Page", "Seite:"}};
}

// The expected totals follow from these rows. Account 80-12345-6 has 1234.55 + 0.10 + 10.00 =
// 1244.65 CHF; the other account has 0.20 CHF and 999.99 EUR, so the report ends with 1244.85 CHF
// and 999.99 EUR. A flag of -1 selects the CHF column and 0 the foreign amount. The last column is
// filled once, null once and otherwise empty, so the skipIfEmpty row prints for one payment.
ReportData payments() {
    ReportData d({"PAY_BeneficiaryName", "PAY_DueDate", "PAY_AmountCHF", "PAY_AmountFC",
                  "PAY_AmountInCHF", "PAY_CurrencyCode", "USD_AccountNr", "PAY_Communication1"});
    // Rows of two accounts, interleaved as a list sorted by due date would give them.
    d.addRow({"Elektrizitätswerk Zürich", "2024-04-02 00:00:00", 1234.55, 0.0, -1, "CHF",
              "80-12345-6", "Rechnung 17"});
    d.addRow({"Lieferant GmbH München", "2024-04-03 00:00:00", 0.0, 999.99, 0, "EUR",
              "CH2300700110012345678", QVariant()});
    d.addRow({"Crédit Genève", "2024-04-04 00:00:00", 0.1, 0.0, -1, "CHF", "80-12345-6", ""});
    d.addRow({"Garage Zürichsee", "2024-04-05 00:00:00", 0.2, 0.0, -1, "CHF",
              "CH2300700110012345678", ""});
    d.addRow({"Müller & Söhne", "2024-04-06 00:00:00", 10.0, 0.0, -1, "CHF", "80-12345-6", ""});
    return d;
}

// Positions of the needles in the text, in order; fails when one is missing or out of order.
void expectInOrder(const QString& text, const QStringList& needles) {
    // The search goes on behind the last hit, so a needle listed twice must occur twice. The
    // ASSERT leaves this helper only; the calling test continues after a failure.
    qsizetype from = 0;
    for (const QString& n : needles) {
        const qsizetype at = text.indexOf(n, from);
        ASSERT_GE(at, 0) << "missing or out of order: " << n.toStdString() << "\n"
                         << text.toStdString();
        from = at + n.size();
    }
}

class ReportPdf : public ::testing::Test {
protected:
    // Each test gets a fresh folder, which is removed with its content when the fixture goes.
    QTemporaryDir dir;
    QString pdf(const QString& name) { return dir.filePath(name); }
};

// Checks sorting, page header, formats, skipped rows and totals together, by the order in which
// the texts appear in the finished PDF.
TEST_F(ReportPdf, GroupedListShowsTitleHeadingsRowsAndTotalsPerCurrencyInOrder) {
    const ReportDefinition def = layout(kGroupedLayout);
    const ReportData data = payments();
    ReportOptions options;
    // A fixed day makes the date in the page footer predictable.
    options.today = QDate(2024, 4, 1);
    ReportRenderer renderer(def, data, labels(), options);
    const ReportResult r = ReportOutput::toPdf(renderer, pdf("list.pdf"), "Zahlungen");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.recordsPrinted, 5);
    EXPECT_EQ(r.pages, 1);
    // The count is also asked from pdfinfo, so the renderer's own figure is not the only evidence.
    EXPECT_EQ(pdfPageCount(pdf("list.pdf")), 1);

    const QString text = pdfText(pdf("list.pdf"));
    // Groups sorted by account; rows of a group in list order; totals after each group.
    expectInOrder(text, {"Zahlungen",
                         "QUILLORA",
                         "Begünstigter",
                         "Fälligkeit",
                         "Betrag",
                         "Lastkonto 80-12345-6",
                         "Elektrizitätswerk Zürich",
                         "02.04.2024",
                         "1'234.55",
                         "Rechnung 17",
                         "Crédit Genève",
                         "0.10",
                         "Müller & Söhne",
                         "10.00",
                         "Zahlungen: 3",
                         "Total CHF",
                         "1'244.65",
                         "Lastkonto CH2300700110012345678",
                         "Lieferant GmbH München",
                         "EUR",
                         "999.99",
                         "Garage Zürichsee",
                         "0.20",
                         "Zahlungen: 2",
                         "Total CHF",
                         "0.20",
                         "Total EUR",
                         "999.99",
                         "Zahlungen: 5",
                         "Total CHF",
                         "1'244.85",
                         "Total EUR",
                         "999.99",
                         "Datum: 01.04.2024",
                         "Seite: 1 / 1"});
}

// French puts a space before the colon that follows a label; other languages do not, and a
// label that brings its own colon is left alone.
TEST_F(ReportPdf, ColonAfterALabelFollowsTheLanguage) {
    const ReportDefinition def = layout(kGroupedLayout);
    const ReportData data = payments();
    // The same data is rendered with both settings. Since one flag drives both expectations, each
    // form of the label must appear in its own run and be absent from the other.
    for (const bool french : {false, true}) {
        SCOPED_TRACE(french);
        ReportOptions options;
        options.spaceBeforeColon = french;
        ReportRenderer renderer(def, data, labels(), options);
        const QString file = pdf(french ? "fr.pdf" : "de.pdf");
        ASSERT_TRUE(ReportOutput::toPdf(renderer, file, "Zahlungen").ok);
        const QString text = pdfText(file);
        EXPECT_EQ(text.contains(QStringLiteral("Zahlungen : 5")), french) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Zahlungen: 5")), !french) << text.toStdString();
        // In the layout a blank, not a colon, follows the Date token, so the label's own colon
        // gets no space even in French.
        EXPECT_FALSE(text.contains(QStringLiteral("Datum :"))) << text.toStdString();
    }
}

// Checks page breaks over a long list: no row may be lost, repeated headings must be on each page,
// and the page footer must know the final count although it is printed on the first page too.
TEST_F(ReportPdf, FiveHundredRowsSpanPagesWithHeadingsOnEveryPage) {
    const char* json = R"({
      "name": "Long", "font": {"family": "Arial", "size": 10},
      "pageHeader": [{"cells": [{"x": 0, "w": 100, "text": "{=Title}", "size": 14}]}],
      "columnHeader": [{"bold": true, "ruleBelow": true,
                        "cells": [{"x": 0, "w": 60, "text": "Nummer"}, {"x": 60, "w": 60, "text": "Name"}]}],
      "detail": [{"cells": [{"x": 0, "w": 60, "text": "{N}"}, {"x": 60, "w": 60, "text": "Zeile {N}"}]}],
      "reportFooter": [{"cells": [{"x": 0, "w": 100, "text": "Ende"}]}],
      "pageFooter": [{"cells": [{"x": 0, "w": 100, "text": "Seite {#page} von {#pages}"}]}]
    })";
    const ReportDefinition def = layout(json);
    ReportData data({"N"});
    // The numbers run from 100001 to 100500. Their equal length keeps one from being found inside
    // another, as "1" would be inside "10".
    for (int i = 1; i <= 500; ++i)
        data.addRow({QString::number(100000 + i)});
    ReportRenderer renderer(def, data, {{"Title", "Lange Liste"}});
    const ReportResult r = ReportOutput::toPdf(renderer, pdf("long.pdf"), "Lange Liste");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.recordsPrinted, 500);
    const int pages = pdfPageCount(pdf("long.pdf"));
    EXPECT_EQ(pages, r.pages);
    // A4 portrait at 10 points holds between 40 and 70 rows: 500 rows need 8 to 13 pages.
    EXPECT_GE(pages, 8);
    EXPECT_LE(pages, 13);

    // Carries on from page to page. The inner loop stops at the first number that is not on the
    // current page, so a missing row holds up the count and the final check for 501 fails.
    int next = 1;
    int firstPageRows = 0;
    for (int p = 1; p <= pages; ++p) {
        // Passing the same number twice reads this one page.
        const QString text = pdfText(pdf("long.pdf"), p, p);
        SCOPED_TRACE(p);
        expectInOrder(text, {"Lange Liste", "Nummer", "Name"});
        EXPECT_TRUE(text.contains(QStringLiteral("Seite %1 von %2").arg(p).arg(pages)));
        int onPage = 0;
        while (next <= 500 && text.contains(QStringLiteral("Zeile %1").arg(100000 + next))) {
            ++next;
            ++onPage;
        }
        // The first page sets the measure for the full pages after it; the last page is left out
        // because it may hold fewer rows.
        if (p == 1) {
            firstPageRows = onPage;
        } else if (p < pages) {
            EXPECT_EQ(onPage, firstPageRows) << "every full page holds the same number of rows";
        }
        EXPECT_GT(onPage, 0);
    }
    EXPECT_EQ(next, 501) << "rows missing or out of order";
    // Only the footer line may need a page of its own.
    const int rowPages = (500 + firstPageRows - 1) / firstPageRows;
    EXPECT_TRUE(pages == rowPages || pages == rowPages + 1) << pages << " " << rowPages;
    EXPECT_TRUE(pdfText(pdf("long.pdf"), pages, pages).contains("Ende"));
}

// Puts braces, quotes, accents and a line break into values and a formula. They must come out as
// typed, because inserted text is not expanded again.
TEST_F(ReportPdf, ValuesPrintAsTypedAndChangeNothingInTheLayout) {
    const char* json = R"({
      "name": "Values",
      "pageHeader": [{"cells": [{"x": 0, "w": 180, "text": "{=Title}"}]}],
      "detail": [{"cells": [{"x": 0, "w": 90, "text": "{Name}"}, {"x": 100, "w": 40, "text": "[{Code}]"}]}]
    })";
    const ReportDefinition def = layout(json);
    ReportData data({"Name", "Code"});
    // "Secret" exists as a formula, so a second expansion would print its value; the check at the
    // end looks for exactly that text.
    data.addRow({"O'Brien \"Senior\" {=Secret} {#pages}", "é"});
    data.addRow({"Zeile eins\nZeile zwei", "ÄÖÜäöüß"});
    const QHash<QString, QString> formulas{{"Title", "Kunde \"Meier\" l'été {Name}"},
                                           {"Secret", "GEHEIM"}};
    ReportRenderer renderer(def, data, formulas);
    const ReportResult r = ReportOutput::toPdf(renderer, pdf("values.pdf"), "Werte");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QString text = pdfText(pdf("values.pdf"));
    // The second code is expected between the two lines of its neighbour: cells are aligned to the
    // top, so it stands beside "Zeile eins", and pdftotext keeps that physical order.
    expectInOrder(text, {"Kunde \"Meier\" l'été {Name}", "O'Brien \"Senior\" {=Secret} {#pages}",
                         "[é]", "Zeile eins", "[ÄÖÜäöüß]", "Zeile zwei"});
    EXPECT_FALSE(text.contains("GEHEIM"));
}

// Goes through failures at three stages: reading a definition, writing the PDF file and printing
// to a printer that names a file. In each case a reason must be given.
TEST_F(ReportPdf, FailuresReportAndLeaveNoFile) {
    ReportDefinition def;
    QString error;
    struct Case {
        const char* json;
        const char* reason;
    };
    // Each text breaks the definition in one way: JSON that stops short, no detail band, an
    // unknown orientation, a cell of zero width, and a group without a key.
    const Case cases[] = {
        {"{", "unterminated"},
        {R"({"name": "x"})", "detail"},
        {R"({"orientation": "sideways", "detail": [{"cells": []}]})", "orientation"},
        {R"({"detail": [{"cells": [{"x": 0, "w": 0, "text": "a"}]}]})", "w > 0"},
        {R"({"groups": [{"header": []}], "detail": [{"cells": []}]})", "key"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ReportDefinition::fromJson(c.json, def, &error)) << c.json;
        EXPECT_FALSE(error.isEmpty()) << c.json;
    }
    EXPECT_FALSE(ReportDefinition::load(dir.filePath("missing.json"), def, &error));
    // The message must name the file, so that a log shows which layout was missing.
    EXPECT_TRUE(error.contains("missing.json"));

    // A folder that does not exist: no output, a reason, nothing left behind.
    const ReportDefinition good = layout(kGroupedLayout);
    const ReportData data = payments();
    ReportRenderer renderer(good, data, labels());
    // The rendering itself succeeds in memory here; the failure comes from putting the file into a
    // folder that is not there.
    const QString target = dir.filePath("nofolder/out.pdf");
    const ReportResult r = ReportOutput::toPdf(renderer, target, "x");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(QFile::exists(target));

    // A printer that names a file never writes it: files are written by toPdf's callers.
    QPrinter printer(QPrinter::HighResolution);
    const QString named = pdf("printer.pdf");
    // The file name alone triggers the refusal, before the renderer is called.
    printer.setOutputFileName(named);
    const ReportResult printed = ReportOutput::toPrinter(renderer, printer);
    EXPECT_FALSE(printed.ok);
    EXPECT_TRUE(printed.error.contains(named)) << printed.error.toStdString();
    EXPECT_FALSE(QFile::exists(named));
}

// The lower-case name shows that the comparison ignores case, and the last name shows that an
// unlisted family passes through unchanged.
TEST(ReportFonts, WindowsNamesResolveToLiberationFonts) {
    EXPECT_EQ(ReportRenderer::resolveFamily("Arial"), "Liberation Sans");
    EXPECT_EQ(ReportRenderer::resolveFamily("courier new"), "Liberation Mono");
    EXPECT_EQ(ReportRenderer::resolveFamily("Times New Roman"), "Liberation Serif");
    EXPECT_EQ(ReportRenderer::resolveFamily("DejaVu Sans"), "DejaVu Sans");
    // The fonts are installed, so the PDF embeds them rather than a fallback.
    EXPECT_TRUE(QFontInfo(QFont("Liberation Sans")).family().startsWith("Liberation Sans"));
}

} // namespace
