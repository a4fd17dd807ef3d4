/*
 * Turns payment rows into the text of one OFC file. WriteOFCFile looks up its columns once, then
 * walks the rows, opening an account block whenever the key differs from the row before and
 * writing one transaction per row. The lines collect in a byte buffer that is handed to the file
 * along the way, and the file is completed after the last row. For payees, free address text is
 * split into country, postal code and city by SplitCountryZipCity, which uses IsSwissZipCode to
 * supply a missing country. Rows of one account must stand together, or the account gets several
 * blocks.
 */
#include "modPayDiversFunctionOfc.h"

#include "Currency.h"
#include "ExportMoneyColumns.h"
#include "ExportTextWriter.h"

#include "UserFileWriter.h"

#include <optional>

namespace modPayDiversFunction {

// Compares with the ASCII digits, so digits of other scripts do not count. "8000" passes, "0800"
// fails on its first digit and "79100" on its length.
bool IsSwissZipCode(const QString& vstrText) {
    if (vstrText.size() != 4)
        return false;
    for (QChar c : vstrText)
        if (c < u'0' || c > u'9')
            return false;
    return vstrText.front() != u'0';
}

// Works from the first hyphen d and the first blank b. "CH-8000 Zürich" has d = 3 and b = 8: the
// country is the 2 characters before the hyphen, the code the 8 - 3 - 1 = 4 characters between,
// the city what follows the blank. "8000 Zürich" has no hyphen, so d ends as 0, the code is the
// first 4 characters and the country comes from the code.
void SplitCountryZipCity(const QString& vstrText, QString& rstrZip, QString& rstrCity,
                         QString& rstrCountry) {
    const QString text = vstrText.trimmed();
    // The trimmed copy is taken first, so an output may be the very string that was passed in.
    rstrZip.clear();
    rstrCity.clear();
    rstrCountry.clear();
    // Positions count from 1, 0 for none.
    qsizetype d = text.indexOf(u'-') + 1;
    // With d = 1 for a missing hyphen, the next test fails just for a text without a blank.
    if (d == 0)
        d = 1;
    qsizetype b = text.indexOf(u' ') + 1;
    // A blank ahead of the hyphen means the hyphen belongs to a name: "Bad Ragaz-Dorf" has b = 4
    // and d = 10 and becomes the city as a whole.
    if (b <= d) {
        d = 0; // no structure
        b = 1;
    }
    if (d > 1)
        rstrCountry = text.left(d - 1);
    else
        d = 0;
    rstrZip = text.mid(d, b - d - 1);
    rstrCity = b > 1 ? text.mid(b) : text;
    // No output stays empty: an empty text gives "0", "?" and "?". The code is filled in before
    // the country is derived from it, and "0" does not count as Swiss.
    if (rstrZip.isEmpty())
        rstrZip = QStringLiteral("0");
    if (rstrCity.isEmpty())
        rstrCity = QStringLiteral("?");
    if (rstrCountry.isEmpty())
        rstrCountry = IsSwissZipCode(rstrZip) ? QStringLiteral("CH") : QStringLiteral("?");
}

namespace {

// Any length and leading zeros are accepted, so the "0" that SplitCountryZipCity puts in for a
// missing code is a number too.
bool isNumber(const QString& text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

// The result is Failed with a text in rstrError or, after a cancel, Cancelled with rstrError left
// alone. Both leave before Finish, the step that completes the file.
ExportResult WriteOFCFile(const QString& vstrFileName, ExportRows& rrows, ExportProgress& rprogress,
                          bool vblnArchived, QString& rstrError) {
    UserFileWriter file;
    if (!ExportWriting::Open(file, vstrFileName, rstrError))
        return ExportResult::Failed;
    // What is not committed is removed with the writer; an earlier file stays as it was.
    auto fail = [&](const QString& text) {
        rstrError = text;
        return ExportResult::Failed;
    };
    QByteArray out;
    // Each line is a tag and its value; the value's markup characters become character
    // references (the peer's document type defines no named entities).
    auto line = [&out](const QString& text) {
        // The first '>' ends the tag, since the tags hold none themselves; everything after it is
        // data and gets escaped. Closing tags have nothing after it and pass unchanged.
        const qsizetype value = text.indexOf(u'>') + 1;
        QString escaped = text.left(value);
        for (qsizetype i = value; i < text.size(); ++i) {
            const QChar ch = text[i];
            if (ch == u'&')
                escaped += QStringLiteral("&#38;");
            else if (ch == u'<')
                escaped += QStringLiteral("&#60;");
            else if (ch == u'>')
                escaped += QStringLiteral("&#62;");
            else
                escaped += ch;
        }
        out += ExportTextWriter::Encode(escaped, false);
        out += "\r\n";
    };
    line(QStringLiteral("<OFC>"));
    line(QStringLiteral("<DTD>2"));
    line(QStringLiteral("<CPAGE>1252"));
    rprogress.Start(rrows.Count());
    long done = 0;
    // The first payment always opens a statement, whatever its key.
    std::optional<QString> lastKey;
    try {
        // The lookups are inside the try, so an exception from them ends as Failed with its text,
        // just as one from reading a row does.
        const ExportMoneyColumns c(rrows.Records());
        const int key = c.Find(vblnArchived ? "USD_AccountNr" : "PAY_DebitorId");
        const int accountNr = c.Find("USD_AccountNr");
        // Archived rows are not asked for a bank id. The -1 must not be used as a column, which is
        // why BANKID tests vblnArchived before it touches bankId.
        const int bankId = vblnArchived ? -1 : c.Find("USD_BankId");
        const int dueDate = c.Find("PAY_DueDate");
        const int inChf = c.Find("PAY_AmountInCHF");
        const int amountChf = c.Find("PAY_AmountCHF");
        const int amountFc = c.Find("PAY_AmountFC");
        const int uuid = c.Find("PAY_UUID");
        const int subType = c.Find("PAY_subType");
        const int beneficiary1 = c.Find("PAY_Beneficiary1");
        const int beneficiary2 = c.Find("PAY_Beneficiary2");
        const int name = c.Find("CRE_Name");
        const int address1 = c.Find("CRE_Address1");
        const int address2 = c.Find("CRE_Address2");
        const int zip = c.Find("CRE_ZIP");
        const int city = c.Find("CRE_City");
        const int communication = c.Find("PAY_Communication1");
        while (rrows.Next()) {
            const QString rowKey = c.Text(key);
            // Compares with the previous row alone: the keys 5, 5, 7, 5 give three blocks, two of
            // them for key 5.
            if (!lastKey || *lastKey != rowKey) {
                // The end of a block shows only when another key arrives, so the old block is
                // closed here and the last one after the loop.
                if (lastKey) {
                    line(QStringLiteral("</STMTRS>"));
                    line(QStringLiteral("</ACCTSTMT>"));
                }
                line(QStringLiteral("<ACCTSTMT>"));
                line(QStringLiteral("<ACCTFROM>"));
                line(QStringLiteral("<BANKID>") + (vblnArchived       ? QStringLiteral("ARCHIVE")
                                                   : c.IsNull(bankId) ? QStringLiteral("POST")
                                                                      : c.Text(bankId)));
                line(QStringLiteral("<ACCTID>") + c.Text(accountNr));
                line(QStringLiteral("<ACCTTYPE>0"));
                line(QStringLiteral("</ACCTFROM>"));
                line(QStringLiteral("<STMTRS>"));
                // Period and balance are fixed text; nothing in the rows supplies them.
                line(QStringLiteral("<DTSTART>19000101"));
                line(QStringLiteral("<DTEND>19000101"));
                line(QStringLiteral("<LEDGER>0.00"));
                lastKey = rowKey;
            }
            line(QStringLiteral("<STMTTRN>"));
            line(QStringLiteral("<TRNTYPE>1"));
            if (!c.IsNull(dueDate))
                line(QStringLiteral("<DTPOSTED>") +
                     c.Value(dueDate).toDate().date().toString(QStringLiteral("yyyyMMdd")));
            // A null flag counts as not in CHF and takes the foreign currency amount.
            const int amount = !c.IsNull(inChf) && c.Value(inChf).toBool() ? amountChf : amountFc;
            // The point whatever the locale says.
            line(QStringLiteral("<TRNAMT>-") +
                 ExportTextWriter::AmountText(
                     c.IsNull(amount) ? Currency() : c.Value(amount).toCurrency(), 1, u'.'));
            line(QStringLiteral("<FITID>") + c.Text(uuid));
            // Integer division keeps the hundreds: sub-type 207 gives 2 and DTA, 103 gives 1 and
            // POST. A null sub-type is POST.
            line(!c.IsNull(subType) && c.Value(subType).toLong() / 100 == 2
                     ? QStringLiteral("<CHKNUM>DTA")
                     : QStringLiteral("<CHKNUM>POST"));
            line(QStringLiteral("<PAYEE>"));
            // A beneficiary on the payment goes before the creditor's own address.
            if (!c.IsBlank(beneficiary1)) {
                line(QStringLiteral("<NAME>") + c.Text(beneficiary1));
                if (c.IsBlank(beneficiary2)) {
                    line(QStringLiteral("<ADDRESS>?"));
                    line(QStringLiteral("<CITY>?"));
                    line(QStringLiteral("<STATE>?"));
                    line(QStringLiteral("<POSTALID>0"));
                } else {
                    QString z, t, country;
                    SplitCountryZipCity(c.Text(beneficiary2), z, t, country);
                    // The split counts only if the code is numeric. "D-79100 Freiburg" gives D,
                    // 79100 and Freiburg; "Rue Centrale 5" gives the code "Rue", so the whole text
                    // is kept as the address.
                    if (isNumber(z)) {
                        line(QStringLiteral("<ADDRESS>?"));
                        line(QStringLiteral("<CITY>") + t);
                        line(QStringLiteral("<STATE>") + country);
                        line(QStringLiteral("<POSTALID>") + z);
                    } else {
                        line(QStringLiteral("<ADDRESS>") + c.Text(beneficiary2));
                        line(QStringLiteral("<CITY>?"));
                        line(QStringLiteral("<STATE>?"));
                        line(QStringLiteral("<POSTALID>?"));
                    }
                }
            } else {
                line(QStringLiteral("<NAME>") +
                     (c.IsNull(name) ? QStringLiteral("?") : c.Text(name)));
                line(QStringLiteral("<ADDRESS>") +
                     (c.IsEmpty(address1) ? QStringLiteral("?") : c.Text(address1)));
                if (!c.IsEmpty(address2))
                    line(QStringLiteral("<ADDRESS>") + c.Text(address2));
                // The creditor's postal code decides: null gives placeholders, 1000 to 9999 is
                // taken as Swiss with the city as stored, and any other number, such as 0, leaves
                // code and country to be found in the city text.
                if (c.IsNull(zip)) {
                    line(QStringLiteral("<CITY>?"));
                    line(QStringLiteral("<STATE>?"));
                    line(QStringLiteral("<POSTALID>0"));
                } else if (const int64_t n = c.Value(zip).toLong(); n >= 1000 && n <= 9999) {
                    if (!c.IsEmpty(city))
                        line(QStringLiteral("<CITY>") + c.Text(city));
                    line(QStringLiteral("<STATE>CH"));
                    line(QStringLiteral("<POSTALID>") + QString::number(n));
                } else {
                    QString z, t, country;
                    SplitCountryZipCity(c.Text(city), z, t, country);
                    line(QStringLiteral("<CITY>") + t);
                    line(QStringLiteral("<STATE>") + country);
                    line(QStringLiteral("<POSTALID>") + z);
                }
            }
            line(QStringLiteral("<PHONE>?"));
            line(QStringLiteral("</PAYEE>"));
            if (!c.IsEmpty(communication))
                line(QStringLiteral("<MEMO>") + c.Text(communication));
            line(QStringLiteral("</STMTTRN>"));
            // Counts finished transactions, for the progress and for the comparison with the
            // expected number below.
            ++done;
            if (!ExportWriting::FlushWhenFull(file, out))
                return fail(ExportWriting::FileErrorText(file));
            if (!rprogress.Step(done))
                return ExportResult::Cancelled;
        }
    } catch (const ExportFieldError& e) {
        return fail(e.text());
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    // A record set that ends early, say after 8 of 10 rows, must not pass as a complete export.
    if (done < rrows.Count())
        return fail(ExportWriting::ShortReadText(done, rrows.Count()));
    // Without a payment there is no statement to close.
    if (lastKey) {
        line(QStringLiteral("</STMTRS>"));
        line(QStringLiteral("</ACCTSTMT>"));
    }
    line(QStringLiteral("</OFC>"));
    // Hands over what is still in the buffer. Done is returned only once this has succeeded.
    if (!ExportWriting::Finish(file, out, rstrError))
        return ExportResult::Failed;
    return ExportResult::Done;
}

} // namespace modPayDiversFunction
