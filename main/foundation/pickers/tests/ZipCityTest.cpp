/*
 * Tests how a typed "ZIP city" text is split, composed, judged complete and filled in from the ZIP
 * table. The first tests cover the plain text functions. The later ones put text in the box of an
 * AddressWindow and call ValidateZipCity, which completes it from a single match, opens the pick
 * list for several, or leaves it as typed. Where a list is expected, a WhenModal callback must be
 * registered before the call, because the list is modal and the callback is what closes it.
 */
#include "MLog.h"
#include "PickerTestSupport.h"
#include "ctlSearch.h"
#include "frmSelectLocation.h"
#include "modSearchControl.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <sqlite3.h>

using namespace modCheck;

namespace {

// A ZIP counts only as four characters forming a number from 1000 to 9999, followed by a blank or
// the end of the text. Otherwise the ZIP is 0 and the whole trimmed text is the city. The two
// single-value getters must agree with SplitZipCity.
TEST(ZipCityText, ZipAndCityAreRecognised) {
    struct Case {
        const char* text;
        int zip;
        const char* city;
    } cases[] = {
        {"8000 Zürich", 8000, "Zürich"},
        {"   8000   Zürich  ", 8000, "Zürich"}, // leading blanks skipped, city trimmed
        {"8000", 8000, ""},                     // exactly four characters
        {"8000 ", 8000, ""},
        {"8000Zürich", 0, "8000Zürich"}, // no blank after the ZIP: no ZIP
        {"0999 Ort", 0, "0999 Ort"},     // below 1000
        {"999 Ort", 0, "999 Ort"},
        {"9999 Postfach", 9999, "Postfach"},
        {"80a0 Ort", 0, "80a0 Ort"}, // not a number
        {"12345", 0, "12345"},
        {"+800 Ort", 0, "+800 Ort"},
        {"Zürich", 0, "Zürich"},
        {"", 0, ""},
        {"   ", 0, ""},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // Starts at -1 so that the cases without a ZIP show that 0 is actually written.
        int16_t zip = -1;
        QString city;
        EXPECT_EQ(SplitZipCity(text, zip, city), c.zip != 0) << c.text;
        EXPECT_EQ(zip, c.zip) << c.text;
        EXPECT_EQ(city, QString::fromUtf8(c.city)) << c.text;
        EXPECT_EQ(GetZipFromText(text), c.zip) << c.text;
        EXPECT_EQ(GetCityFromText(text), QString::fromUtf8(c.city)) << c.text;
    }
}

// Outside 1000 to 9999 the result is false and the text becomes the trimmed city alone. With a
// valid ZIP the separating blank stays even when the city is empty, as in "9999 ".
TEST(ZipCityText, ComposeNeedsAZipOfFourDigits) {
    struct Case {
        int zip;
        const char* city;
        bool result;
        const char* text;
    } cases[] = {
        {8000, "  Zürich ", true, "8000 Zürich"},
        {1000, "Lausanne", true, "1000 Lausanne"},
        {9999, "", true, "9999 "},
        {999, " Ort ", false, "Ort"},
        {0, "Bern", false, "Bern"},
        {-1, "Bern", false, "Bern"},
        {10000 - 1, "X", true, "9999 X"},
    };
    for (const auto& c : cases) {
        QString text = QStringLiteral("old");
        EXPECT_EQ(ComposeZipCity(text, int16_t(c.zip), QString::fromUtf8(c.city)), c.result)
            << c.zip;
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.zip;
    }
}

// Mode 0 needs a ZIP and a city, mode 1 only a city, and mode 2 accepts nothing but an empty text,
// not even a blank. Other modes are never complete.
TEST(ZipCityText, CompletenessByMode) {
    struct Case {
        const char* text;
        int mode;
        bool complete;
    } cases[] = {
        {"8000 Zürich", 0, true},
        {"Zürich", 0, false},
        {"8000", 0, false},
        {"8000Zürich", 0, false},
        {"", 0, false},
        {"Zürich", 1, true},
        {"8000 ", 1, false},
        {"8000 Zürich", 1, true},
        {"", 1, false},
        {"", 2, true},
        {" ", 2, false},
        {"Zürich", 2, false},
        {"8000 Zürich", 3, false},
        {"", -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsZipCityComplete(QString::fromUtf8(c.text), c.mode), c.complete)
            << c.text << " mode " << c.mode;
}

// Only the four characters with a meaning in a LIKE pattern are bracketed. A closing bracket stays
// as it is, and so does the quote, which is not a pattern character.
TEST(ZipCityText, WildcardsAreBracketed) {
    EXPECT_EQ(EscapeLikeWildcards(QStringLiteral("a*b?c#d[e]f'g")),
              QStringLiteral("a[*]b[?]c[#]d[[]e]f'g"));
    EXPECT_EQ(EscapeLikeWildcards(QString()), QString());
}

// A window with the location box and a cancel button, as the address windows have.
struct AddressWindow {
    // Declared first because the box and the button take it as parent while they are initialised.
    // As its children they are deleted with it.
    QWidget window;
    QLineEdit* box = new QLineEdit(&window);
    QPushButton* cancel = new QPushButton(QStringLiteral("Abbrechen"), &window);
    AddressWindow() {
        box->setObjectName(QStringLiteral("txtZipCity"));
        // The name matters: ctlSearch, for one, falls back to a button called cmdCancel when it
        // finds no other cancel button.
        cancel->setObjectName(QStringLiteral("cmdCancel"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(cancel);
        window.show();
        // Activation has to come before setFocus, as QApplication::focusWidget() reports a widget
        // only in the active window.
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        box->setFocus();
    }
};

using ValidateZipCityTest = ZipDatabaseTest;

// The result tells whether the box ends up with a usable ZIP, not whether a city was found: "8001
// " has no row and still returns true. "Zu" is too short to be looked up, although Zug would fit
// it.
TEST_F(ValidateZipCityTest, CompletesWithoutAPickList) {
    struct Case {
        const char* typed;
        bool result;
        const char* after;
    } cases[] = {
        {"8800 ", true, "8800 Thalwil"}, // one place for the ZIP
        {"8800", true, "8800 Thalwil"},
        {"  8800 ", true, "8800 Thalwil"},
        {"1204 ", true, "1204 Genève"},
        {"9999 ", true, "9999 "},             // never looked up, though a row exists
        {"8001 ", true, "8001 "},             // no row: as typed
        {"8800 Horgen", true, "8800 Horgen"}, // a city given: as typed
        {"thal", true, "8800 Thalwil"},       // a prefix of one place, any letter case
        {"Genève", true, "1204 Genève"},
        {"GENÈVE", true, "1204 Genève"},
        {"Nowhere", false, "Nowhere"},       // no place: as typed
        {"8000Zürich", false, "8000Zürich"}, // no ZIP, and no city of that name
        {"Zu", false, "Zu"},                 // fewer than 3 characters
        {" 88 ", false, " 88 "},
        {"", false, ""},
        // Typed quotes and wildcards are searched as the characters they are.
        {"L'Ab", true, "1346 L'Abbaye"},
        {"Ab*", true, "2345 Ab*cd"}, // a wildcard would also find Abtwil
        {"Zü*", false, "Zü*"},
        {"Thal?il", false, "Thal?il"},
        {"Ber[", true, "4000 Ber[n]"},
        {"Ber[n", true, "4000 Ber[n]"},
        {"'; DROP TABLE ZIP; --", false, "'; DROP TABLE ZIP; --"},
    };
    AddressWindow w;
    WhenModal noPicker;
    // Any pick list here would be a mistake, since each text fits one place at most.
    noPicker.expectNone();
    for (const auto& c : cases) {
        w.box->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(ValidateZipCity(w.box, 32), c.result) << c.typed;
        EXPECT_EQ(w.box->text(), QString::fromUtf8(c.after)) << c.typed;
        // The cursor is checked only where the text was completed: "thal" becomes "8800 Thalwil",
        // with the cursor at position 12.
        if (c.result && QString::fromUtf8(c.after) != QString::fromUtf8(c.typed)) {
            EXPECT_EQ(w.box->cursorPosition(), w.box->text().size()) << c.typed;
        }
    }
    EXPECT_EQ(noPicker.opened(), 0);
    // The table survived every text.
    EXPECT_EQ(FindCityByZip(w.box, 8800), QStringLiteral("Thalwil"));
}

// The same text is completed to "8800 Thalwil" when the box has the focus, so only the focus on
// the cancel button makes the difference here.
TEST_F(ValidateZipCityTest, NothingHappensWhileTheUserCancels) {
    AddressWindow w;
    w.box->setText(QStringLiteral("8800 "));
    w.cancel->setFocus();
    // Without this focus the test would prove nothing, so it stops here.
    ASSERT_EQ(QApplication::focusWidget(), w.cancel);
    EXPECT_FALSE(ValidateZipCity(w.box, 32));
    EXPECT_EQ(w.box->text(), QStringLiteral("8800 "));
}

TEST_F(ValidateZipCityTest, SeveralPlacesOfAZipOpenThePickListAlphabetically) {
    AddressWindow w;
    w.box->setText(QStringLiteral("8000 "));
    QStringList listed;
    WhenModal picker;
    picker.on<frmSelectLocation>([&](frmSelectLocation* window) {
        QAbstractItemModel* m = window->grdsLocations()->model();
        // The rows are read while the list is open, because its model is reached through the
        // window.
        for (int r = 0; r < m->rowCount(); ++r)
            listed << m->index(r, 0).data().toString() + u' ' + m->index(r, 1).data().toString();
        EXPECT_EQ(window->currentRow(), 0);
        // One step down from row 0 picks Wiedikon, the second of the three places in alphabetical
        // order.
        QTest::keyClick(window->grdsLocations(), Qt::Key_Down);
        QTest::keyClick(window->grdsLocations(), Qt::Key_Return);
    });
    EXPECT_TRUE(ValidateZipCity(w.box, 32));
    EXPECT_EQ(picker.opened(), 1);
    EXPECT_EQ(listed,
              QStringList({QStringLiteral("8000 Aussersihl"), QStringLiteral("8000 Wiedikon"),
                           QStringLiteral("8000 Zürich")}));
    EXPECT_EQ(w.box->text(), QStringLiteral("8000 Wiedikon"));
}

TEST_F(ValidateZipCityTest, TypingInThePickListSearchesThePlaces) {
    AddressWindow w;
    w.box->setText(QStringLiteral("8000 "));
    QString label;
    int rowFound = -1;
    WhenModal picker;
    picker.on<frmSelectLocation>([&](frmSelectLocation* window) {
        // The letter ends up in the search strip's text box, where the change of text runs
        // ctlSearch::search at once, without waiting for the timer.
        QTest::keyClicks(window->grdsLocations(), QStringLiteral("z"));
        // If no strip opened, rowFound stays -1 and the test fails below without touching a null
        // pointer; Enter still closes the list.
        if (modSearchControl::ActiveSearchControl) {
            // Label and row are read before Escape, because ctlSearch::Unload clears
            // ActiveSearchControl and schedules the strip for deletion.
            label = modSearchControl::ActiveSearchControl->labelText();
            rowFound = window->currentRow();
            // Escape ends the search, the pick list stays; Enter then takes the row found.
            QTest::keyClick(modSearchControl::ActiveSearchControl->textBox(), Qt::Key_Escape);
        }
        QTest::keyClick(window->grdsLocations(), Qt::Key_Return);
    });
    EXPECT_TRUE(ValidateZipCity(w.box, 32));
    EXPECT_EQ(rowFound, 2);
    // Only the beginning is compared, since ctlSearch::Execute appends the caption of the sorted
    // column.
    EXPECT_TRUE(label.startsWith(QStringLiteral("Suchen nach"))) << label.toStdString();
    EXPECT_EQ(w.box->text(), QStringLiteral("8000 Zürich"));
}

// Both rows have the same city, so only the ZIP can order them. End followed by the keypad's Enter
// takes the last one, 3011.
TEST_F(ValidateZipCityTest, SeveralZipsOfACityAreListedInZipOrder) {
    AddressWindow w;
    w.box->setText(QStringLiteral("bern"));
    QStringList listed;
    WhenModal picker;
    picker.on<frmSelectLocation>([&](frmSelectLocation* window) {
        QAbstractItemModel* m = window->grdsLocations()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            listed << m->index(r, 0).data().toString() + u' ' + m->index(r, 1).data().toString();
        QTest::keyClick(window->grdsLocations(), Qt::Key_End);
        QTest::keyClick(window->grdsLocations(), Qt::Key_Enter);
    });
    EXPECT_TRUE(ValidateZipCity(w.box, 32));
    EXPECT_EQ(listed, QStringList({QStringLiteral("3000 Bern"), QStringLiteral("3011 Bern")}));
    EXPECT_EQ(w.box->text(), QStringLiteral("3011 Bern"));
}

TEST_F(ValidateZipCityTest, AnAbandonedPickListLeavesTheBoxAsTyped) {
    struct Case {
        const char* typed;
        bool result;
    } cases[] = {
        {"8000 ", true}, // the ZIP stays, with no city
        {"Bern", false},
    };
    AddressWindow w;
    for (const auto& c : cases) {
        w.box->setText(QString::fromUtf8(c.typed));
        // A new WhenModal for each case makes opened() count that case's list alone.
        WhenModal picker;
        picker.on<frmSelectLocation>([](frmSelectLocation* window) {
            QTest::keyClick(window->grdsLocations(), Qt::Key_Escape);
        });
        EXPECT_EQ(ValidateZipCity(w.box, 32), c.result) << c.typed;
        EXPECT_EQ(picker.opened(), 1) << c.typed;
        EXPECT_EQ(w.box->text(), QString::fromUtf8(c.typed));
    }
}

// A failed lookup must look to the user like one without a match: a ZIP alone is still accepted, a
// city alone is not, and the text stays.
TEST_F(ValidateZipCityTest, AFailedQueryIsLoggedAndLeavesTheBox) {
    MLog::SetLogging(true);
    // The table goes behind the program's back.
    sqlite3* raw = testDb.openConnection();
    ASSERT_EQ(sqlite3_exec(raw, "DROP TABLE ZIP", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    AddressWindow w;
    w.box->setText(QStringLiteral("8000 "));
    EXPECT_TRUE(ValidateZipCity(w.box, 32));
    EXPECT_EQ(w.box->text(), QStringLiteral("8000 "));
    w.box->setText(QStringLiteral("Bern"));
    EXPECT_FALSE(ValidateZipCity(w.box, 32));
    EXPECT_EQ(w.box->text(), QStringLiteral("Bern"));
    MLog::SetLogging(false);

    QFile log(MLog::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(log.readAll());
    // One entry for each of the two failed lookups, by ZIP and by city. An "Error #0" would mean
    // that the error number was lost before it was written.
    EXPECT_EQ(text.count(QStringLiteral("Error in OpenRecordset (ssZIP). Error #")), 2)
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Error #0"))) << text.toStdString();
}

// Without a database the outcome is that of a lookup without a match: true for the bare ZIP, false
// for the bare city.
TEST_F(ValidateZipCityTest, WithoutADatabaseNothingIsCompleted) {
    modGlobal::SetDatabase(nullptr);
    AddressWindow w;
    w.box->setText(QStringLiteral("8800 "));
    EXPECT_TRUE(ValidateZipCity(w.box, 32));
    EXPECT_EQ(w.box->text(), QStringLiteral("8800 "));
    w.box->setText(QStringLiteral("Thal"));
    EXPECT_FALSE(ValidateZipCity(w.box, 32));
}

TEST_F(ValidateZipCityTest, LookupsByZipAndByCity) {
    QLineEdit box;
    // The city is passed in and out: a match replaces "thalw" with the stored spelling, while a
    // miss returns 0 and leaves the text alone.
    QString city = QStringLiteral("thalw");
    EXPECT_EQ(FindZipByCity(db, &box, city), 8800);
    EXPECT_EQ(city, QStringLiteral("Thalwil"));
    city = QStringLiteral("nowhere");
    EXPECT_EQ(FindZipByCity(db, &box, city), 0);
    EXPECT_EQ(city, QStringLiteral("nowhere"));
    EXPECT_EQ(FindCityByZip(db, &box, 1346), QStringLiteral("L'Abbaye"));
    EXPECT_EQ(FindCityByZip(db, &box, 1111), QString());

    // Enter on the second row returns that row's values.
    WhenModal picker;
    picker.on<frmSelectLocation>([](frmSelectLocation* window) {
        QTest::keyClick(window->grdsLocations(), Qt::Key_Down);
        QTest::keyClick(window->grdsLocations(), Qt::Key_Return);
    });
    // "Ber" fits 3000 Bern, 3011 Bern and 4000 Ber[n]. The second row is 3011 because this list
    // runs by ZIP; ordered by city, Ber[n] would come first and 3000 second.
    city = QStringLiteral("Ber");
    EXPECT_EQ(FindZipByCity(db, &box, city), 3011);
    EXPECT_EQ(city, QStringLiteral("Bern"));
}

} // namespace
