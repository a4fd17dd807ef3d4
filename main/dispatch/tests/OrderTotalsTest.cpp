// The total of an order paid in foreign currencies, in several currencies or in francs, as the
// dispatch list shows it, the order print heads it and the archive window lists it; and the
// same figures against the order's DTA file, read back here by position.

#include "DispatchColumns.h"
#include "DispatchQueries.h"
#include "DispatchTestSupport.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "SubOrderSummaries.h"
#include "Variant.h"
#include "clsDTATransfer.h"
#include "frmArchive.h"
#include "frmIoPrint.h"
#include "frmSendOrders.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using dispatchtest::DispatchFixture;

namespace {

// Bank orders as order creation and the import store them: the order's figure holds only its
// payments in francs. 40 one USD payment, 41 one EUR payment, 42 an imported order of one USD
// payment, 43 francs, euros and dollars on one account, 44 francs only. The foreign creditor
// gets an IBAN that fits the file's account field.
const char* kForeignOrders = R"(
INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_Description, ORD_BuildDate, ORD_TransmitDate,
  ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, ORD_Type, ORD_FileName,
  ORD_OriginalFileName) VALUES
  (40, 1, 'Nur Dollar', '2024-05-02 09:00:00', NULL, NULL, 1, 0, 1, 0, '', ''),
  (41, 1, 'Nur Euro', '2024-05-02 09:00:00', NULL, NULL, 1, 0, 1, 0, '', ''),
  (42, 1, 'Import Dollar', '2024-05-02 09:00:00', NULL, NULL, 1, 0, 1, 8, '', 'usd.dta'),
  (43, 1, 'Gemischt', '2024-05-02 09:00:00', NULL, NULL, 3, 100, 1, 0, '', ''),
  (44, 1, 'Franken', '2024-05-02 09:00:00', NULL, NULL, 1, 100, 1, 0, '', '');
INSERT INTO SubOrders (SOD_Id, SOD_OrderId) VALUES (40, 40), (41, 41), (42, 42), (43, 43),
  (44, 44);
INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, PAY_CountryCode,
  PAY_CurrencyCode, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC,
  PAY_AmountInCHF, PAY_HostId, PAY_UUID) VALUES
  (401, 2, 4, 40, 'US', 'USD', 4, 204, 4, '2024-05-10 00:00:00', 0, 50, 0, NULL, 'U401'),
  (411, 3, 4, 41, 'DE', 'EUR', 4, 204, 4, '2024-05-10 00:00:00', 0, 70, 0, NULL, 'U411'),
  (421, 2, 4, 42, 'US', 'USD', 4, 204, 12, '2024-05-10 00:00:00', 0, 50, 0, NULL, 'U421'),
  (431, 2, 2, 43, 'CH', 'CHF', 7, 207, 4, '2024-05-10 00:00:00', 100, 0, -1, NULL, 'U431'),
  (432, 2, 4, 43, 'DE', 'EUR', 4, 204, 4, '2024-05-10 00:00:00', 0, 70, 0, NULL, 'U432'),
  (433, 2, 4, 43, 'US', 'USD', 4, 204, 4, '2024-05-10 00:00:00', 0, 50, 0, NULL, 'U433'),
  (441, 2, 2, 44, 'CH', 'CHF', 7, 207, 4, '2024-05-10 00:00:00', 100, 0, -1, NULL, 'U441');
UPDATE Creditors SET CRE_BankAccountNr = 'AT611904300234573201' WHERE CRE_Id = 4;
)";

struct TotalRow {
    int32_t order;
    bool imported;
    const char* list;    // currency | count | total of the dispatch list
    const char* heading; // the print's amounts, one line per currency, "|" between lines
    const char* archive; // the archive window's total
};
const TotalRow kTotalRows[] = {
    {40, false, "USD|1|50.00", "USD: 50.00", "USD 50.00"},
    {41, false, "EUR|1|70.00", "EUR: 70.00", "EUR 70.00"},
    {42, true, "USD|1|50.00", "USD: 50.00", "USD 50.00"},
    {43, false, "CHF, EUR, USD|3|CHF 100.00; EUR 70.00; USD 50.00",
     "CHF: 100.00|EUR: 70.00|USD: 50.00", "CHF 100.00; EUR 70.00; USD 50.00"},
    // Francs alone: as before.
    {44, false, "CHF|1|100.00", "CHF: 100.00", "100.00"},
};

// The four languages, with the word the print puts before a currency; French puts a blank
// before the colon.
const struct Language {
    int16_t language;
    const char* letter;
    const char* amount;
    const char* colon;
} kLanguages[] = {{modResourceString::LanguageGerman, "D", "Betrag", ":"},
                  {modResourceString::LanguageFrench, "F", "Montant", " :"},
                  {modResourceString::LanguageItalian, "I", "Importo", ":"},
                  {modResourceString::LanguageEnglish, "E", "Amount", ":"}};

class OrderTotals : public ::testing::Test {
protected:
    OrderTotals() {
        for (const QString& statement : QString::fromUtf8(kForeignOrders).split(u';', Qt::SkipEmptyParts))
            if (!statement.trimmed().isEmpty())
                execSql(f.db.Database()->handle(), statement);
    }
    void written(std::initializer_list<int32_t> orders) {
        for (int32_t order : orders)
            f.db.Execute(QStringLiteral("UPDATE Orders SET ORD_State=3 WHERE ORD_Id=%1;").arg(order));
    }
    // The text of a cell of the row whose key field has the value.
    static QString cell(ListGrid* grid, const char* keyField, long key, const char* column) {
        std::shared_ptr<JetRecordset>& rs = grid->Recordset();
        for (int row = 0; rs && row < grid->Rows(); ++row) {
            rs->SetBookmark(grid->listModel()->bookmark(row));
            if (rs->Value(QString::fromLatin1(keyField)).toLong() == key)
                return grid->listModel()
                    ->data(grid->listModel()->index(row, grid->ColumnIndex(column)))
                    .toString();
        }
        ADD_FAILURE() << "no row " << key;
        return QString();
    }
    // The archive window's total of each order it lists.
    QMap<long, QString> archiveTotals() {
        QMap<long, QString> totals;
        frmArchive window;
        ShownWindows shown([&](QWidget* opened) {
            if (opened != &window)
                return;
            for (const TotalRow& r : kTotalRows)
                totals[r.order] =
                    cell(window.grdsOrders(), "ORD_Id", r.order, "ORD_TotAmountCHF");
            window.cmdClose()->click();
        });
        window.Execute(QStringLiteral("ALL"));
        return totals;
    }

    DispatchFixture f;
};

QString printedText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(20000);
    // Blanks as one: the layout spaces the cells of a line apart.
    return QString::fromUtf8(p.readAllStandardOutput())
        .replace(QRegularExpression(QStringLiteral("[ \t]+")), QStringLiteral(" "));
}

// Amounts in thousandths per currency of a DTA file's payment records, and its total record's,
// read from the fixed positions of the file format.
struct DtaFigures {
    QMap<QString, qint64> perCurrency;
    qint64 total = -1;
};

qint64 thousandths(const QByteArray& text) {
    const QByteArray figure = text.trimmed();
    const qsizetype comma = figure.indexOf(',');
    const QByteArray whole = comma < 0 ? figure : figure.left(comma);
    QByteArray fraction = comma < 0 ? QByteArray() : figure.mid(comma + 1);
    fraction = (fraction + "000").left(3);
    return whole.toLongLong() * 1000 + fraction.toLongLong();
}

DtaFigures readDta(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray data = file.readAll();
    DtaFigures figures;
    for (qsizetype at = 0; at + 128 <= data.size(); at += 128) {
        const QByteArray segment = data.mid(at, 128);
        if (!segment.startsWith("01"))
            continue;
        if (segment.mid(48, 3) == "890") {
            figures.total = thousandths(segment.mid(53, 16));
            continue;
        }
        // Segment 01 of a payment: currency at 100-102, the amount from 103 to its blank.
        const QString currency = QString::fromLatin1(segment.mid(99, 3));
        const QByteArray rest = segment.mid(102);
        figures.perCurrency[currency] += thousandths(rest.left(rest.indexOf(' ')));
    }
    return figures;
}

// A shown total in thousandths per currency: "50.00" in the currency the row names, or
// "CHF 100.00; EUR 70.00".
QMap<QString, qint64> shownFigures(const QString& total, const QString& currency) {
    QMap<QString, qint64> figures;
    for (const QString& part : total.split(QStringLiteral("; "))) {
        const QStringList words = part.split(u' ');
        const QString code = words.size() == 2 ? words.first() : currency;
        QString figure = words.last();
        figures[code] += thousandths(figure.remove(u'\'').replace(u'.', u',').toLatin1());
    }
    return figures;
}

} // namespace

// The list shows each order's currencies, its count and the sums of its payments in the
// currencies it names; a total in francs alone where a foreign order paid money is wrong.
TEST_F(OrderTotals, TheDispatchListShowsTheSumsInTheCurrenciesItNames) {
    for (const TotalRow& r : kTotalRows) {
        SCOPED_TRACE(r.order);
        SubOrderSummaries summaries;
        const QList<ListColumn> columns = DispatchColumns::OrderColumns(
            r.imported, [&](int32_t sod) -> const auto& { return summaries.Of(&f.db, sod); });
        std::shared_ptr<JetRecordset> rs;
        ASSERT_TRUE(f.db.OpenRecordset(
            rs,
            DispatchQueries::OrdersQuery(r.imported, DispatchQueries::KindAll, true, 1, QString()),
            2));
        rs->FindFirst(QStringLiteral("ORD_Id=%1").arg(r.order));
        ASSERT_FALSE(rs->NoMatch());
        QStringList shown;
        for (const char* name : {"SOD_CurrencyCode", "TotPayments", "TotAmount"})
            for (const ListColumn& c : columns)
                if (c.name == QLatin1String(name))
                    shown << c.format(*rs);
        EXPECT_EQ(shown.join(u'|').toStdString(), r.list);
    }
}

// The window's print of each order heads it with its amount in each currency of its payments,
// in every language; the pages of the dollar order and of the mixed one are kept as pictures.
// Francs alone head it as before.
TEST_F(OrderTotals, TheOrderPrintHeadsEachOrderWithItsAmountPerCurrency) {
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("order.pdf"));
    frmIoPrint::setPrinterDialog([&](QPrinter& printer, int, bool& selection) {
        selection = true;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    for (const Language& l : kLanguages) {
        SCOPED_TRACE(l.letter);
        modResourceString::SetLanguage(l.language);
        modGlobal::BuildPaymentQuery();
        frmSendOrders w;
        w.show();
        for (const TotalRow& r : kTotalRows) {
            // Every order in German; the dollar and the mixed ones in each language.
            if (l.language != modResourceString::LanguageGerman && r.order != 40 && r.order != 43)
                continue;
            SCOPED_TRACE(r.order);
            const int tab = r.imported ? 2 : 1;
            const char* grid = r.imported ? "grdsEXTOrders" : "grdsOrders";
            w.ShowTab(tab);
            w.RefreshTab(tab);
            std::shared_ptr<JetRecordset> rs = w.grid(grid)->Recordset();
            ASSERT_TRUE(rs);
            rs->FindFirst(QStringLiteral("ORD_Id=%1").arg(r.order));
            ASSERT_FALSE(rs->NoMatch());
            const QByteArray b = rs->Bookmark();
            w.grid(grid)->SetCurrentBookmark(b);
            w.grid(grid)->SelBookmarksRemoveAll();
            w.grid(grid)->SelBookmarksAdd(b);
            w.RefreshTab(tab);
            QFile::remove(pdf);
            w.PrintList();
            const QString text = printedText(pdf);
            ASSERT_FALSE(text.isEmpty());
            for (const QString& line : QString::fromLatin1(r.heading).split(u'|')) {
                QString expected = QString::fromLatin1(l.amount) + u' ' + line;
                expected.replace(QStringLiteral(":"), QString::fromLatin1(l.colon));
                EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                                     << text.toStdString();
            }
            EXPECT_FALSE(text.contains(QStringLiteral(" 0.00"))) << text.toStdString();
            if (r.order == 40 || r.order == 43) {
                QProcess pictures;
                pictures.start(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                QStringLiteral("-singlefile"), pdf,
                                QStringLiteral(QL_SCREENSHOT_DIR "/OrdAll-%1-%2")
                                    .arg(r.order == 40 ? "dollar" : "mixed", l.letter)});
                pictures.waitForFinished(20000);
            }
        }
    }
    frmIoPrint::setPrinterDialog({});
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    modGlobal::BuildPaymentQuery();
}

// The archive window lists each written order with the sums of its payments, naming the
// currency wherever it is not francs alone: it has no currency column.
TEST_F(OrderTotals, TheArchiveListsEachOrderWithItsSumsPerCurrency) {
    written({40, 41, 42, 43, 44});
    const QMap<long, QString> totals = archiveTotals();
    for (const TotalRow& r : kTotalRows)
        EXPECT_EQ(totals.value(r.order).toStdString(), r.archive) << r.order;
}

// The bank's file is the peer: the sums the list and the archive show per currency are those
// of the file's payment records, and its total record adds them whatever their currency.
TEST_F(OrderTotals, TheShownSumsAreThoseOfTheOrdersFile) {
    QTemporaryDir folder;
    ScopedMessageAnswers answers;
    QMap<long, DtaFigures> files;
    for (const TotalRow& r : kTotalRows) {
        if (r.imported)
            continue;
        const QString path = folder.filePath(QStringLiteral("order%1.dta").arg(r.order));
        clsDTATransfer writer(&f.db);
        writer.setShowProgress(false);
        ASSERT_TRUE(writer.Transfer(path, QStringLiteral("SEND1"), QStringLiteral("ORD01"),
                                    r.order, Variant::zeroDate()))
            << writer.lastFailure().toStdString();
        files[r.order] = readDta(path);
    }
    written({42});
    const QMap<long, QString> archive = archiveTotals();
    frmSendOrders w;
    w.show();
    w.ShowTab(1);
    w.RefreshTab(1);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        SCOPED_TRACE(it.key());
        const DtaFigures& file = it.value();
        ASSERT_FALSE(file.perCurrency.isEmpty());
        qint64 all = 0;
        for (qint64 sum : file.perCurrency)
            all += sum;
        EXPECT_EQ(file.total, all);
        const QString currency = cell(w.grid("grdsOrders"), "ORD_Id", it.key(), "SOD_CurrencyCode");
        const QString total = cell(w.grid("grdsOrders"), "ORD_Id", it.key(), "TotAmount");
        EXPECT_EQ(shownFigures(total, currency), file.perCurrency) << total.toStdString();
        EXPECT_EQ(shownFigures(archive.value(it.key()), QStringLiteral("CHF")), file.perCurrency)
            << archive.value(it.key()).toStdString();
    }
}

// The sums of three currencies show whole in the order list and in the archive window at their
// columns' first width; pictures of both with these orders, in each language.
TEST_F(OrderTotals, TheListAndTheArchiveShowTheSumsOfThreeCurrenciesWhole) {
    // The text of a cell keeps a few pixels from both edges.
    const auto fits = [](ListGrid* grid, const char* column) {
        const QString text = cell(grid, "ORD_Id", 43, column);
        EXPECT_EQ(text.toStdString(), "CHF 100.00; EUR 70.00; USD 50.00");
        EXPECT_GE(grid->columnWidth(grid->ColumnIndex(column)),
                  grid->fontMetrics().horizontalAdvance(text) + 10)
            << column;
    };
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    for (const Language& l : kLanguages) {
        modResourceString::SetLanguage(l.language);
        modGlobal::BuildPaymentQuery();
        {
            written({40, 41, 42, 43, 44});
            frmSendOrders w;
            // Wide enough that the picture shows the totals without scrolling.
            w.resize(1500, 640);
            w.show();
            w.ShowTab(1);
            w.RefreshTab(1);
            QApplication::processEvents();
            fits(w.grid("grdsOrders"), "TotAmount");
            EXPECT_TRUE(w.grab().save(
                QStringLiteral(QL_SCREENSHOT_DIR "/frmSendOrders-totals-%1.png").arg(l.letter)));
        }
        frmArchive window;
        ShownWindows shown([&](QWidget* opened) {
            if (opened != &window)
                return;
            QApplication::processEvents();
            fits(window.grdsOrders(), "ORD_TotAmountCHF");
            EXPECT_TRUE(window.grab().save(
                QStringLiteral(QL_SCREENSHOT_DIR "/frmArchive-totals-%1.png").arg(l.letter)));
            window.cmdClose()->click();
        });
        window.Execute(QStringLiteral("ALL"));
    }
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    modGlobal::BuildPaymentQuery();
}
