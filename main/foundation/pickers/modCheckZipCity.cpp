/*
 * Splits a text into ZIP and city, and fills in the absent half from table ZIP. validate parses
 * the box, chooses the lookup by the half that was typed and writes the composed text back. Both
 * lookups run through lookUp, which takes a single row directly and opens the pick list for
 * several. The parsing and composing functions work on text alone. A null program database is
 * handled like a failed query, in wrappers that the overloads without a database argument share.
 */
#include "modCheckZipCity.h"

#include <algorithm>

#include "JetError.h"
#include "JetRecordset.h"
#include "MLog.h"
#include "clsDatabase.h"
#include "frmSelectLocation.h"
#include "modCheck.h"
#include "modGlobal.h"

#include <QApplication>
#include <QLineEdit>

namespace modCheck {

namespace {

constexpr long dbOpenSnapshot = 4;

void logOpenFailure(long number) {
    MLog::WriteLog(QStringLiteral("Error in OpenRecordset (ssZIP). Error #") +
                   QString::number(number));
}

// Opens the query, counts its rows and hands several to the pick list. Returns false when the
// query failed (already logged); otherwise rnZIP/rstrCity hold the one row, the choice, or 0
// and "" for none.
bool lookUp(clsDatabase& db, QLineEdit* txtBox, const QString& sql, int16_t& rnZIP,
            QString& rstrCity, bool& rblnSeveral) {
    // Set before anything can fail, so the outputs are defined on each return path.
    rnZIP = 0;
    rstrCity.clear();
    rblnSeveral = false;
    std::shared_ptr<JetRecordset> ssZIP;
    if (!db.OpenRecordset(ssZIP, sql, dbOpenSnapshot)) {
        logOpenFailure(db.LastError());
        return false;
    }
    bool ok = true;
    try {
        long count = 0;
        // Both flags together mean an empty recordset, on which MoveLast would raise an error. The
        // count then stays 0 and neither branch below runs.
        if (!(ssZIP->IsBOF() && ssZIP->IsEOF())) {
            ssZIP->MoveLast(); // so that the count is complete
            count = ssZIP->RecordCount();
        }
        if (count == 1) {
            ssZIP->MoveFirst();
            // The column holds text, so "3011" is converted to the number 3011.
            rnZIP = int16_t(ssZIP->Value(QStringLiteral("ZIP_ZIP")).toLong());
            rstrCity = ssZIP->Value(QStringLiteral("ZIP_City")).toString();
        } else if (count > 1) {
            rblnSeveral = true;
            ssZIP->MoveFirst();
            frmSelectLocation picker(txtBox ? txtBox->window() : nullptr);
            // An abandoned list leaves 0 and the empty text but still counts as a successful
            // lookup, so true is returned.
            picker.Execute(txtBox, ssZIP, rnZIP, rstrCity);
        }
    } catch (const JetError& e) {
        logOpenFailure(e.Number);
        // The error may come after the ZIP was read but before the city, so both are cleared to
        // avoid returning half a row.
        rnZIP = 0;
        rstrCity.clear();
        ok = false;
    }
    ssZIP->Close();
    return ok;
}

// Counts blanks only, not tabs. GetZipFromText and GetCityFromText both use it, so they agree on
// where the ZIP starts.
qsizetype leadingBlanks(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == u' ')
        ++start;
    return start;
}

bool focusOnCancelButton() {
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus->objectName() == QLatin1String("cmdCancel");
}

} // namespace

QString EscapeLikeWildcards(const QString& vstrText) {
    QString out;
    out.reserve(vstrText.size());
    for (QChar c : vstrText) {
        // "Ab*cd" becomes "Ab[*]cd" and "Ber[n]" becomes "Ber[[]n]". A closing bracket has no
        // special meaning without an open one and is copied as it is.
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[') {
            out += u'[';
            out += c;
            out += u']';
        } else {
            out += c;
        }
    }
    return out;
}

int16_t GetZipFromText(const QString& vstrText) {
    const QStringView rest = QStringView(vstrText).mid(leadingBlanks(vstrText));
    // "8000" and "8000 Bern" pass, "80001" and "8000Bern" do not. At least four characters are
    // present after this, which the loop below depends on.
    if (!(rest.size() == 4 || (rest.size() > 4 && rest.at(4) == u' ')))
        return 0;
    int zip = 0;
    for (int i = 0; i < 4; ++i) {
        const QChar c = rest.at(i);
        if (c < u'0' || c > u'9')
            return 0;
        zip = zip * 10 + (c.unicode() - u'0');
    }
    // Four digits can still be too small: "0800" gives 800 and therefore 0.
    return (zip >= 1000 && zip <= 9999) ? int16_t(zip) : int16_t(0);
}

QString GetCityFromText(const QString& vstrText) {
    if (GetZipFromText(vstrText) == 0)
        return vstrText.trimmed();
    // Skips the blanks, four digits and the separator: "  8000 Zug" is cut at 2 + 5 = 7, leaving
    // "Zug". For "8000" alone the position lies past the end and the result is empty.
    return vstrText.mid(leadingBlanks(vstrText) + 5).trimmed();
}

bool SplitZipCity(const QString& vstrText, int16_t& rnZIP, QString& rstrCity) {
    rnZIP = GetZipFromText(vstrText);
    rstrCity = GetCityFromText(vstrText);
    return rnZIP != 0;
}

bool ComposeZipCity(QString& rstrText, int16_t vnZIP, const QString& vstrCity) {
    // Built in one piece: the payment file writers compose a place line for every payment.
    const QStringView city = QStringView(vstrCity).trimmed();
    if (vnZIP >= 1000 && vnZIP <= 9999) {
        // Filled with blanks, so position 4 is already the separator. An empty city gives the ZIP
        // followed by one blank.
        QString line(5 + city.size(), u' ');
        // Digits are written from the right: 3011 puts 1, 1, 0 and 3 into positions 3, 2, 1 and 0.
        for (int i = 3, zip = vnZIP; i >= 0; --i, zip /= 10)
            line[i] = QChar(u'0' + zip % 10);
        std::copy_n(city.data(), city.size(), line.data() + 5);
        rstrText = line;
        return true;
    }
    rstrText = city.size() == vstrCity.size() ? vstrCity : city.toString();
    return false;
}

bool IsZipCityComplete(const QString& vstrText, int vintMode) {
    switch (vintMode) {
    case ZipCityModeZipAndCity:
        return GetZipFromText(vstrText) != 0 && !GetCityFromText(vstrText).isEmpty();
    case ZipCityModeCity:
        return !GetCityFromText(vstrText).isEmpty();
    case ZipCityModeEmpty:
        // Not trimmed, unlike the city tests above: a text of blanks is not empty in this mode.
        return vstrText.isEmpty();
    default:
        return false;
    }
}

int16_t FindZipByCity(clsDatabase& db, QLineEdit* txtBox, QString& rstrCity) {
    // Typed wildcards and quotes are searched as the characters they are.
    const QString pattern = QuoteSql(EscapeLikeWildcards(rstrCity));
    // The star is added after escaping, so it stays a wildcard while typed ones do not. An empty
    // city would turn the second condition into a match for any city.
    const QString sql = QStringLiteral("SELECT DISTINCTROW * FROM ZIP ") +
                        QStringLiteral("WHERE ZIP_City LIKE '") + pattern + QStringLiteral("' ") +
                        QStringLiteral("OR ZIP_City LIKE '") + pattern + QStringLiteral("*' ") +
                        QStringLiteral("ORDER BY ZIP_ZIP;");
    int16_t zip = 0;
    QString city;
    bool several = false;
    if (!lookUp(db, txtBox, sql, zip, city, several))
        return 0;
    // The typed city survives an empty result, such as an abandoned pick list.
    if (!city.isEmpty())
        rstrCity = city;
    return zip;
}

QString FindCityByZip(clsDatabase& db, QLineEdit* txtBox, int16_t vnZIP) {
    const QString sql = QStringLiteral("SELECT DISTINCTROW * FROM ZIP ") +
                        QStringLiteral("WHERE ZIP_ZIP = '") + QString::number(vnZIP) +
                        QStringLiteral("' ") + QStringLiteral("ORDER BY ZIP_City;");
    int16_t zip = 0;
    QString city;
    bool several = false;
    if (!lookUp(db, txtBox, sql, zip, city, several))
        return QString();
    return city;
}

namespace {

// The lookups without a database object behave as failed queries.
int16_t zipByCity(clsDatabase* db, QLineEdit* txtBox, QString& rstrCity) {
    if (!db) {
        logOpenFailure(0);
        return 0;
    }
    return FindZipByCity(*db, txtBox, rstrCity);
}

QString cityByZip(clsDatabase* db, QLineEdit* txtBox, int16_t vnZIP) {
    if (!db) {
        logOpenFailure(0);
        return QString();
    }
    return FindCityByZip(*db, txtBox, vnZIP);
}

bool validate(clsDatabase* db, QLineEdit* txtBox) {
    if (!txtBox || focusOnCancelButton())
        return false;
    const QString text = txtBox->text();
    if (text.trimmed().size() < 3)
        return false;
    const int16_t zip = GetZipFromText(text);
    QString city = GetCityFromText(text);
    QString composed;
    if (zip != 0) {
        // "8000 Wiedikon" is accepted without checking that the two belong together, and the box
        // keeps its text.
        if (!city.isEmpty() || zip == ZipNoLookup)
            return true;
        city = cityByZip(db, txtBox, zip);
        // An unknown ZIP or an abandoned list still counts as valid and leaves the box as typed,
        // whereas a city without a match is rejected below.
        if (city.isEmpty())
            return true;
        ComposeZipCity(composed, zip, city);
    } else {
        // city goes in as typed and may come back as the full name: "Thal" with the single row
        // 8800 Thalwil is composed to "8800 Thalwil".
        const int16_t found = zipByCity(db, txtBox, city);
        if (found == 0)
            return false;
        ComposeZipCity(composed, found, city);
    }
    txtBox->setText(composed);
    txtBox->setCursorPosition(int(composed.size()));
    return true;
}

} // namespace

bool ValidateZipCity(clsDatabase& db, QLineEdit* txtBox, int /*vintKeyAscii*/) {
    return validate(&db, txtBox);
}

bool ValidateZipCity(QLineEdit* txtBox, int /*vintKeyAscii*/) {
    return validate(modGlobal::Database(), txtBox);
}

int16_t FindZipByCity(QLineEdit* txtBox, QString& rstrCity) {
    return zipByCity(modGlobal::Database(), txtBox, rstrCity);
}

QString FindCityByZip(QLineEdit* txtBox, int16_t vnZIP) {
    return cityByZip(modGlobal::Database(), txtBox, vnZIP);
}

} // namespace modCheck
