/*
 * Writes payments as QIF text, one block of letter-coded lines per record. Write opens the file,
 * looks up its columns, then turns each row into lines collected in a byte buffer, which is
 * offered for flushing after each complete record. Only Finish, reached when the row count is
 * right, completes the file; errors and cancelling return before it. Dates go through FormatDate
 * with the pattern read once at the start.
 */
#include "ExportQifWriter.h"

#include "Currency.h"
#include "ExportMoneyColumns.h"
#include "ExportTextWriter.h"
#include "MDateFunctions.h"
#include "modRegistryApp.h"

#include "UserFileWriter.h"
#include <QLocale>

// A stored value is returned as it is, even when empty; FormatDate then uses the locale's short
// date. The default applies only when the read reports false or throws.
QString ExportQifWriter::GetQifDateFormat(const QString& vstrDefault) {
    try {
        QString value;
        if (modRegistryApp::GetRegString(QStringLiteral("Export\\QIF"), QStringLiteral("Date"),
                                         value))
            return value;
    } catch (...) {
        // A missing or unreadable value gives the default, as for every setting.
    }
    return vstrDefault;
}

// Walks the pattern once, taking an escape, a quoted text, a separator or a run of one letter at a
// time. For 5 March 2024, d\/m\/yy gives 5/3/24 and dd.mm.yyyy gives 05.03.2024.
QString ExportQifWriter::FormatDate(const QDate& date, const QString& pattern,
                                    QChar dateSeparator) {
    if (pattern.isEmpty())
        return MDateFunctions::FormatDate(Variant(QDateTime(date, QTime())));
    const QLocale locale;
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\\') {
            // A backslash at the very end has nothing to escape and adds nothing.
            if (i + 1 < pattern.size())
                out += pattern[i + 1];
            i += 2;
            continue;
        }
        if (c == u'"') {
            // Without a closing quote the rest of the pattern is literal.
            const qsizetype end = pattern.indexOf(u'"', i + 1);
            out += pattern.mid(i + 1, (end < 0 ? pattern.size() : end) - i - 1);
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        if (c == u'/') {
            out += dateSeparator;
            ++i;
            continue;
        }
        const QChar lower = c.toLower();
        qsizetype run = 1;
        // Runs ignore case, so "Mm" counts as two and means the month; this formatter has no
        // minutes.
        while (i + run < pattern.size() && pattern[i + run].toLower() == lower)
            ++run;
        switch (lower.unicode()) {
        case 'd':
            out += run == 1   ? QString::number(date.day())
                   : run == 2 ? QString::number(date.day()).rightJustified(2, u'0')
                   : run == 3 ? locale.dayName(date.dayOfWeek(), QLocale::ShortFormat)
                              : locale.dayName(date.dayOfWeek());
            break;
        case 'm':
            out += run == 1   ? QString::number(date.month())
                   : run == 2 ? QString::number(date.month()).rightJustified(2, u'0')
                   : run == 3 ? locale.monthName(date.month(), QLocale::ShortFormat)
                              : locale.monthName(date.month());
            break;
        case 'y':
            // One or two letters give two digits, three or more give four: 2024 becomes 24 or
            // 2024.
            out += run <= 2 ? QString::number(date.year() % 100).rightJustified(2, u'0')
                            : QString::number(date.year()).rightJustified(4, u'0');
            break;
        default:
            // Other characters are copied from the pattern itself, which keeps their case.
            out += pattern.mid(i, run);
        }
        i += run;
    }
    return out;
}

ExportResult ExportQifWriter::Write(const QString& fileName, ExportRows& rows, ExportFieldReader&,
                                    const ExportOptions& options, ExportProgress& progress,
                                    QString& errorText) {
    UserFileWriter file;
    if (!ExportWriting::Open(file, fileName, errorText))
        return ExportResult::Failed;
    // What is not committed is removed with the writer; an earlier file stays as it was.
    auto fail = [&](const QString& text) {
        errorText = text;
        return ExportResult::Failed;
    };
    // The default escapes its slashes, so it writes "/" whatever date separator the options hold.
    // A stored pattern with plain slashes takes the separator from the options.
    const QString datePattern = GetQifDateFormat(QStringLiteral("d\\/m\\/yy"));
    QByteArray out;
    auto line = [&out](const QString& text) {
        out += ExportTextWriter::Encode(text, false);
        out += "\r\n";
    };
    progress.Start(rows.Count());
    line(QStringLiteral("!Type:Bank"));
    long done = 0;
    try {
        // The lookups stand inside the try block because Find throws when a column is missing; the
        // export then fails before a payment is read.
        const ExportMoneyColumns c(rows.Records());
        const int dueDate = c.Find("PAY_DueDate");
        const int inChf = c.Find("PAY_AmountInCHF");
        const int amountChf = c.Find("PAY_AmountCHF");
        const int amountFc = c.Find("PAY_AmountFC");
        const int beneficiary1 = c.Find("PAY_Beneficiary1");
        const int beneficiary2 = c.Find("PAY_Beneficiary2");
        const int name = c.Find("CRE_Name");
        const int address1 = c.Find("CRE_Address1");
        const int address2 = c.Find("CRE_Address2");
        const int zip = c.Find("CRE_ZIP");
        const int city = c.Find("CRE_City");
        const int communication = c.Find("PAY_Communication1");
        const int sortCriterion = c.Find("SCT_Text");
        const int subType = c.Find("PAY_subType");
        while (rows.Next()) {
            if (!c.IsNull(dueDate))
                line(u'D' + FormatDate(c.Value(dueDate).toDate().date(), datePattern,
                                       options.dateSeparator));
            // A null flag counts as false and selects the foreign-currency amount.
            const int amount = !c.IsNull(inChf) && c.Value(inChf).toBool() ? amountChf : amountFc;
            // The minus sign is part of the fixed text, since each payment is an outflow. A null
            // amount is written as zero, so the record still has its T line.
            line(QStringLiteral("T-") +
                 ExportTextWriter::AmountText(c.IsNull(amount) ? Currency()
                                                               : c.Value(amount).toCurrency(),
                                              1, options.decimalSeparator));
            // A beneficiary of spaces only counts as missing, and the name and address come from
            // the CRE_ columns instead. The two sources are not mixed within one record.
            if (!c.IsBlank(beneficiary1)) {
                line(u'P' + c.Text(beneficiary1));
                line(u'A' + c.Text(beneficiary1));
                if (!c.IsEmpty(beneficiary2))
                    line(u'A' + c.Text(beneficiary2));
            } else {
                if (!c.IsEmpty(name)) {
                    line(u'P' + c.Text(name));
                    line(u'A' + c.Text(name));
                }
                if (!c.IsEmpty(address1))
                    line(u'A' + c.Text(address1));
                if (!c.IsEmpty(address2))
                    line(u'A' + c.Text(address2));
                // Postcode and city share one line, as in "8000 Zürich"; without a city the
                // postcode is left out too.
                if (!c.IsNull(zip) && !c.IsEmpty(city))
                    line(u'A' + c.Text(zip) + u' ' + c.Text(city));
            }
            if (!c.IsEmpty(communication))
                line(u'M' + c.Text(communication));
            if (!c.IsEmpty(sortCriterion))
                line(u'L' + c.Text(sortCriterion));
            // Integer division makes this true for sub-types 200 to 299: 215 / 100 is 2, while 300
            // / 100 is 3. A null sub-type gives NVRT.
            line(!c.IsNull(subType) && c.Value(subType).toLong() / 100 == 2
                     ? QStringLiteral("NDTA")
                     : QStringLiteral("NVRT"));
            // The caret ends a QIF record, so it must be the last line of each payment.
            line(QStringLiteral("^"));
            ++done;
            if (!ExportWriting::FlushWhenFull(file, out))
                return fail(ExportWriting::FileErrorText(file));
            if (!progress.Step(done))
                return ExportResult::Cancelled;
        }
    } catch (const ExportFieldError& e) {
        // This handler must precede the one for std::exception, the base class, which would
        // otherwise catch the error first.
        return fail(e.text());
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    // If the rows end before the announced count, the export fails here instead of finishing a
    // file that lacks payments.
    if (done < rows.Count())
        return fail(ExportWriting::ShortReadText(done, rows.Count()));
    if (!ExportWriting::Finish(file, out, errorText))
        return ExportResult::Failed;
    return ExportResult::Done;
}
