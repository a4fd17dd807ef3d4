/*
 * Turns the current row, the whole list or the selection of a payments or templates list into the
 * plain text shown below it. The overview functions move the recordset they are given to the
 * bookmarked row and read it through null-tolerant helpers, with tabs before labels and values to
 * line them up in columns. Totals come by two routes: a walk over a clone of the rows, or one SQL
 * aggregate whose count and sums the second TotalText formats. Labels are fetched by number on
 * each call, so a new language shows at the next call.
 */
#include "EditPaymentsTotals.h"

#include "JetDatabase.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MLog.h"
#include "SqliteStatement.h"
#include "Variant.h"
#include "clsDatabase.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modPayDiversFunction.h"
#include "modResourceString.h"

#include <sqlite3.h>

using modResourceString::GetResText;

namespace EditPaymentsTotals {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kTab = u'\t';

// A field the recordset lacks reads as null instead of failing, so one reader can serve recordsets
// with different field sets.
Variant value(JetRecordset& row, const char* name) {
    const QString field = QString::fromLatin1(name);
    return row.FieldIndex(field) < 0 ? Variant() : row.Value(field);
}

QString text(JetRecordset& row, const char* name) {
    const Variant v = value(row, name);
    return v.isNull() ? QString() : v.toString();
}

// "8000 Zürich" for a ZIP of 1000 to 9999, else the city alone; both trimmed.
QString zipCity(JetRecordset& row, const char* zipField, const char* cityField) {
    const Variant zip = value(row, zipField);
    bool ok = false;
    // A null ZIP skips toLong, so ok stays false and the city stands alone, as it does for text
    // that is no number.
    const qint64 code = zip.isNull() ? 0 : zip.toLong(&ok);
    const QString city = text(row, cityField).trimmed();
    if (ok && code >= 1000 && code <= 9999)
        return QString::number(code) + u' ' + city;
    return city;
}

// The SWIFT code stands in only when the bank has no name. Otherwise name "Bank", address "Weg 1",
// ZIP 3000 and city "Bern" give "Bank Weg 1, 3000 Bern".
QString bankLine(JetRecordset& row) {
    const QString swift = text(row, "BNKCRE_SWIFT");
    const QString name = text(row, "BNKCRE_Name");
    if (!swift.isEmpty() && name.isEmpty())
        return QStringLiteral("SWIFT: ") + swift;
    return name + u' ' + text(row, "BNKCRE_Address1") + QStringLiteral(", ") +
           zipCity(row, "BNKCRE_ZIP", "BNKCRE_City");
}

// On true the caller's own recordset has been moved to the row, as no clone is made here. The
// tests run from pointer to open state to count, since each needs the one before it.
bool positioned(JetRecordset* rds, const QByteArray& row) {
    if (!rds || !rds->IsOpen() || row.isEmpty() || rds->FullRecordCount() < 1)
        return false;
    rds->SetBookmark(row);
    return true;
}

// A null type becomes 0, for which KindText returns an empty string.
long type(JetRecordset& row) {
    const Variant v = value(row, "PAY_Type");
    return v.isNull() ? 0 : long(v.toLong());
}

} // namespace

QString KindText(long vlngType) {
    // Entry 0 is a filler so that the type is the index itself: type 3 picks text 1384. The range
    // test below keeps other values out of the array.
    static const int16_t numbers[] = {0, 1372, 1374, 1384, 1361, 1362, 1373, 1363, 1375};
    return vlngType >= 1 && vlngType <= 8 ? GetResText(numbers[vlngType]) : QString();
}

QString PayOverviewText(JetRecordset* rds, const QByteArray& vCurrentRow) {
    if (!positioned(rds, vCurrentRow))
        return kTab + GetResText(1118) + kCrLf + kTab + GetResText(1114) + kCrLf + kTab +
               GetResText(1117);
    JetRecordset& row = *rds;
    QString result;
    const Variant state = value(row, "PAY_State");
    // State 5 replaces the payment method line with text 1071 alone; the lines after it stay the
    // same.
    if (!state.isNull() && state.toLong() == 5)
        result += kTab + GetResText(1071) + kCrLf;
    else
        result += kTab + GetResText(1118) + kTab + KindText(type(row)) + kCrLf;
    result += kTab + GetResText(1114) + kTab + modCheck::FormatIBAN(text(row, "USD_AccountNr")) +
              kTab + text(row, "USD_Description1") + kCrLf;
    result += kTab + GetResText(1117) + kTab + text(row, "USD_Name") + QStringLiteral(", ") +
              zipCity(row, "USD_ZIP", "USD_City") + kCrLf;
    // Without a bank the text ends after the orderer's line, whose line break is already written.
    if (!value(row, "CRE_BankId").isNull())
        result += kTab + GetResText(1116) + kTab + bankLine(row);
    return result;
}

QString PTMOverviewText(JetRecordset* rds, const QByteArray& vCurrentRow) {
    if (!positioned(rds, vCurrentRow))
        return kTab + GetResText(1118) + kCrLf + kTab + GetResText(1115) + kCrLf + kTab +
               GetResText(1116);
    JetRecordset& row = *rds;
    QString result = kTab + GetResText(1118) + kTab + KindText(type(row)) + kCrLf;
    // An empty address drops its comma too, so the line starts directly with ZIP and city.
    const QString address = text(row, "CRE_Address1");
    result += kTab + GetResText(1115) + kTab +
              (address.isEmpty() ? QString() : address + QStringLiteral(", ")) +
              zipCity(row, "CRE_ZIP", "CRE_City") + kCrLf;
    // Two tabs leave the label column empty and put text 1385 where the bank would stand.
    if (value(row, "CRE_BankId").isNull())
        result += QString(2, kTab) + GetResText(1385);
    else
        result += kTab + GetResText(1116) + kTab + bankLine(row);
    return result;
}

QString TotalText(const Recordset& rds) {
    if (!rds || !rds->IsOpen())
        return QString();
    Recordset walker = rds->Clone();
    const QString total = modPayDiversFunction::GetTotalStatusText(walker);
    walker->Close();
    return total;
}

QString TotalText(long vlngCount, const QList<modPayDiversFunction::CurrencySum>& vTotals) {
    const QString gap = QStringLiteral("  ");
    // A count of zero or more gets a leading space in the sign's place: 12 gives " 12", then two
    // spaces and the word for payments.
    const QString count =
        vlngCount >= 0 ? u' ' + QString::number(vlngCount) : QString::number(vlngCount);
    return count + gap + modPayDiversFunction::PaymentsWord(vlngCount) + gap +
           modPayDiversFunction::TotalsText(vTotals);
}

std::optional<CountAndTotal> ReadCountAndTotal(const QString& vstrStatement) {
    clsDatabase* db = modGlobal::Database();
    if (!db || !db->Database())
        return std::nullopt;
    try {
        // The statement is translated to SQLite's dialect first, because it is embedded below as a
        // subquery.
        const QString list = db->Database()->translator().translate(vstrStatement).sql;
        // Amounts are kept as numbers of at most four decimals: scaled and rounded, they add
        // up exactly.
        // Francs where the row's amount is in francs, else its own currency's amount: the
        // rule of the walk through the rows (a Null flag is no franc amount).
        SqliteStatement st(
            db->Database()->handle(),
            QStringLiteral("SELECT CASE WHEN PAY_AmountInCHF <> 0 THEN 'CHF' ELSE "
                           "PAY_CurrencyCode END AS code, COUNT(*), SUM(CAST(ROUND(CASE WHEN "
                           "PAY_AmountInCHF <> 0 THEN PAY_AmountCHF ELSE PAY_AmountFC END * "
                           "10000) AS INTEGER)) FROM (") +
                list + QStringLiteral(") GROUP BY code"));
        CountAndTotal result;
        while (st.step()) {
            // SQLite's text pointer lasts only until the next step, so the code is copied at once.
            // Rows without a currency code form one group with an empty code. An amount of 12.35
            // arrives as 123500, the scaled form that fromRaw takes.
            const auto* code = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
            result.count += long(sqlite3_column_int64(st.get(), 1));
            result.totals.append({code ? QString::fromUtf8(code) : QString(),
                                  Currency::fromRaw(sqlite3_column_int64(st.get(), 2))});
        }
        return result;
    } catch (const JetError& e) {
        MLog::WriteLog(QStringLiteral("Error in the totals of a list: ") +
                       QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

// Bookmarks are wrapped in the order given, and the clone does the moving, so the list's current
// row stays put.
QString SelectionText(const QList<QByteArray>& vSelBookmarks, const Recordset& rds) {
    if (!rds || !rds->IsOpen())
        return QString();
    QList<Variant> bookmarks;
    for (const QByteArray& b : vSelBookmarks)
        bookmarks << Variant(b);
    Recordset walker = rds->Clone();
    const QString selection = modPayDiversFunction::GetSelectionStatusText(bookmarks, walker);
    walker->Close();
    return selection;
}

} // namespace EditPaymentsTotals
