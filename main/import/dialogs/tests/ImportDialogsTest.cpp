// The import's dialogs, driven offscreen through their public members: the bank dialog, the
// country dialog, the DTA conversion dialog, and the import asking through them.
#include "BoxGuard.h"
#include "CExternalOrders.h"
#include "FExtOrdDTAToEZAG.h"
#include "FExtOrdGetBank.h"
#include "FExtOrdGetCountry.h"
#include "ImportDialogResolver.h"
#include "JetRecordset.h"
#include "PasteByMenu.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "clsRegistry.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

// Stands outside the unnamed namespace because gtest looks for PrintTo in the namespace of the
// printed type, and QString is global. With it a failed comparison shows readable text in quotes,
// so blanks at either end can be seen.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Runs act on the first dialog of type T shown while this lives; a dialog act left open is
// cancelled, so a refused OK never hangs the test.
template <typename T> class DialogAnswer {
public:
    // The callback runs while the dialog's Execute is still waiting, so a test must create its
    // DialogAnswer before it calls Execute or ReadOrder. Checks made inside act are therefore
    // reached only if the dialog really opens, which is why the tests also look at count() or at
    // the result.
    explicit DialogAnswer(std::function<void(T&)> act)
        : m_act(std::move(act)), m_shown([this](QWidget* window) {
              // The cast gives null for windows of another class, so several answers for different
              // dialogs can live side by side and each one picks out its own.
              auto* dialog = qobject_cast<T*>(window);
              if (!dialog || m_count > 0)
                  return;
              // Counted before act runs: if act causes another T to show, or the same one again,
              // the test above already sees 1 and returns instead of calling act a second time.
              ++m_count;
              // An empty function is allowed. A test passes nullptr when no dialog is expected;
              // one that opens all the same is counted and cancelled, and the count shows it.
              if (m_act)
                  m_act(*dialog);
              // After an accepted OK or a cancel the dialog is already hidden and its result
              // stands. It is still visible only when act left it open, and then reject() ends the
              // waiting Execute with the result of a cancel.
              if (dialog->isVisible())
                  dialog->reject();
          }) {}
    int count() const { return m_count; }

private:
    std::function<void(T&)> m_act;
    int m_count = 0;
    // Must stay the last member. Members are built in the order of declaration and destroyed in
    // reverse, so m_act and m_count exist before the callback can be called and outlive it.
    ShownWindows m_shown;
};

// The QVariant's type decides how the value is stored: a QString as a string, anything else as a
// number through toInt(). A null QString still has the type QString, so setOption("PostAccountNr",
// QString()) writes an empty string and not the number 0.
void setOption(const char* name, const QVariant& value) {
    clsRegistry key;
    key.Initialize(HKEY_CURRENT_USER,
                   modRegistryApp::GetRegistryRoot() + QStringLiteral("Options"));
    if (value.typeId() == QMetaType::QString)
        key.SetString(QString::fromLatin1(name), value.toString());
    else
        key.SetLong(QString::fromLatin1(name), value.toInt());
}

// Gives each test its own database, an open connection, a session for client 1 and a recorder for
// message boxes. The tests then drive the dialogs directly or let CExternalOrders open them.
class ImportDialogsTest : public ::testing::Test {
protected:
    // The order of these members matters: db opens the file behind testDb.path(), so testDb is
    // built first and, as members go in reverse, destroyed after db has gone.
    TestDatabase testDb{TestDatabase::basicFixture()};
    clsDatabase db;
    ScopedMessageAnswers answers;

    // The connection is opened before the session is pointed at it, and a failed ASSERT leaves
    // SetUp at once, so no test body runs on a database that did not open.
    void SetUp() override {
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  false, false));
        ASSERT_TRUE(db.OpenDatabase(false, false, true)) << db.LastError();
        modGlobal::ResetSession();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        // Language 9 is English here, and the message and label texts the tests compare are the
        // English ones. A test that switches the language does so for itself.
        setLanguage(9);
        modGlobal::BuildPaymentQuery();
        // Copies debit accounts 1 to 3 into UserDebitors with right 3, taking the values from
        // Debitors so that both tables agree. Account 6, added below, gets no such row.
        for (int id : {1, 2, 3})
            exec(QStringLiteral("INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, "
                                "USD_ContractId, USD_BankId, USD_AccountNr, USD_CurrencyCode, "
                                "USD_Right) SELECT DEB_Id, DEB_ClientId, DEB_ContractId, "
                                "DEB_BankId, DEB_AccountNr, DEB_CurrencyCode, 3 FROM Debitors "
                                "WHERE DEB_Id=%1")
                     .arg(id));
        // A second postal account of the client, and the foreign bank's clearing number.
        exec(QStringLiteral("INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, "
                            "DEB_AccountNr, DEB_CurrencyCode) VALUES (6, 1, 1, '80-151-4', "
                            "'CHF')"));
        // Bank 3 gets the number 555 so that the bank dialog can be given a number that exists in
        // Banks but belongs to a foreign bank, and must be treated as unknown.
        exec(QStringLiteral("UPDATE Banks SET BNK_ClearingNr='555' WHERE BNK_Id=3"));
        // Options live in the registry and not in the test database, so a fresh database does not
        // reset them. Both are set here so that a value written by one test does not decide the
        // outcome of the next.
        setOption("DTAConversionType", 0);
        setOption("PostAccountNr", QString());
    }
    // gtest calls this before the fixture's members are destroyed, so the session is reset while
    // db, which it was given in SetUp, still exists.
    void TearDown() override {
        modGlobal::ResetSession();
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
    }
    // Sets the language in both places, the stored setting and the loaded resources. Changing only
    // one would leave the two disagreeing for code that reads the other.
    static void setLanguage(int16_t language) {
        modRegistryApp::SetLanguageSetting(language);
        modResourceString::SetLanguage(language);
    }
    // An ASSERT inside a helper returns from the helper only. A failed statement marks the test as
    // failed and prints the SQL with the database's error, but the caller carries on with its next
    // line.
    void exec(const QString& sql) {
        ASSERT_TRUE(db.Execute(sql))
            << sql.toStdString() << ": " << db.LastErrorDescription().toStdString();
    }
    // The question as the import would ask it for a bank it does not know. Name and location are
    // both filled, which makes the dialog open with its bank boxes locked; tests that need to type
    // in them clear the name first.
    static ImportResolver::BankQuestion bankQuestion(const QString& swift = QString()) {
        ImportResolver::BankQuestion q;
        q.clearingNr = QStringLiteral("23500");
        q.name = QStringLiteral("Bank im File");
        q.address1 = QStringLiteral("Platz 1");
        q.location = QStringLiteral("8000 Zürich");
        q.swift = swift;
        q.creditorBankAccountNr = QStringLiteral("CH12 3456");
        q.creditorName = QStringLiteral("Hans Muster");
        q.creditorLocation = QStringLiteral("8001 Zürich");
        return q;
    }
    // The amount goes into amountCHF for CHF and into amountFC for any other currency, in step
    // with amountInCHF. The raw value counts ten-thousandths: 12345678900 / 10000 is 1234567.89,
    // which the dialog shows as 1'234'567.89.
    static ImportResolver::CountryQuestion countryQuestion(int16_t subType, const char* currency) {
        ImportResolver::CountryQuestion q;
        q.subType = subType;
        q.currency = QString::fromLatin1(currency);
        q.recipientCurrency = q.currency;
        q.amountInCHF = q.currency == QLatin1String("CHF");
        (q.amountInCHF ? q.amountCHF : q.amountFC) = Currency::fromRaw(12345678900);
        q.creditorId = 4;
        q.debitorId = 2; // a CHF account
        q.paymentNumber = 3;
        return q;
    }
    // Returns the text of every message since the test began, in order, not just those since the
    // last call. Comparing the whole list therefore also proves that no further message appeared.
    QStringList prompts() const {
        QStringList out;
        for (const auto& r : answers.requests())
            out << r.prompt;
        return out;
    }
};

// Walks one dialog through lookup, fallback and the three refusals before an accepted OK. The
// steps build on each other, since the boxes keep what the previous step left in them.
TEST_F(ImportDialogsTest, BankDialogKnownClearingNumbersFillAndLockTheBankBoxes) {
    FExtOrdGetBank dialog(db);
    ImportResolver::BankQuestion q = bankQuestion();
    // Nothing in this function runs here; it is called from within dialog.Execute(q) below, when
    // the window shows.
    DialogAnswer<FExtOrdGetBank> answer([&](FExtOrdGetBank& d) {
        // At opening: the file's bank in the boxes, locked because name and location are there.
        EXPECT_EQ(d.lblText1->text(), QStringLiteral("Clearing no. of the bank of the "
                                                     "beneficiary not found:"));
        EXPECT_EQ(d.lbltxtBNK_OrgClearingNr->text(), QStringLiteral("23500"));
        EXPECT_EQ(d.txtBNK_ClearingNr->text(), QString());
        EXPECT_EQ(d.txtBNK_Name->text(), QStringLiteral("Bank im File"));
        EXPECT_FALSE(d.BankAddressEnabled());
        EXPECT_EQ(d.lbltxtCRE_Name->text(), QStringLiteral("Hans Muster"));
        // A valid domestic bank's number fills and locks.
        d.txtBNK_ClearingNr->setText(QStringLiteral("700"));
        EXPECT_EQ(d.txtBNK_Name->text(), QStringLiteral("Zürcher Kantonalbank"));
        EXPECT_EQ(d.txtBNK_Address1->text(), QStringLiteral("Bahnhofstrasse 9"));
        EXPECT_EQ(d.txtBNK_Location->text(), QStringLiteral("8001 Zürich"));
        EXPECT_FALSE(d.BankAddressEnabled());
        // An invalid bank's and a foreign bank's numbers are unknown: the file's texts again.
        for (const char* unknown : {"999", "555", "12345"}) {
            // setText is enough to start the lookup, no key press is needed. An unknown number
            // puts the file's texts back, so what was in the bank boxes is lost.
            d.txtBNK_ClearingNr->setText(QString::fromLatin1(unknown));
            EXPECT_EQ(d.txtBNK_Name->text(), QStringLiteral("Bank im File")) << unknown;
        }
        // OK checks in order: length of the clearing number, name, location.
        d.txtBNK_ClearingNr->setText(QStringLiteral("12"));
        // Two digits are too short. The name and location are still the file's at this point, so
        // the length is the only thing OK can object to.
        d.cmdOk->click();
        EXPECT_TRUE(d.isVisible());
        // The number has to be set before the name: 123 is unknown, and setting it refills the
        // boxes with the file's texts, which would overwrite a name typed earlier.
        d.txtBNK_ClearingNr->setText(QStringLiteral("123"));
        // Blanks alone count as no name, so the box is not empty and OK still refuses it.
        d.txtBNK_Name->setText(QStringLiteral("   "));
        d.cmdOk->click();
        EXPECT_TRUE(d.isVisible());
        d.txtBNK_Name->setText(QStringLiteral("Neue Bank"));
        // A ZIP without a city passes only when the city can be added: 9999 is refused as a
        // missing location, while 3000 below is accepted and comes back starting with "3000 ".
        d.txtBNK_Location->setText(QStringLiteral("9999"));
        d.cmdOk->click();
        EXPECT_TRUE(d.isVisible());
        d.txtBNK_Location->setText(QStringLiteral("3000"));
        d.cmdOk->click();
    });
    ASSERT_TRUE(dialog.Execute(q));
    EXPECT_EQ(answer.count(), 1);
    // Exactly three messages for four clicks on OK: each refusal names the first thing wrong and
    // stops there, and the last click is silent.
    EXPECT_EQ(prompts(), (QStringList{QStringLiteral("Please enter a valid clearing number!"),
                                      QStringLiteral("Bank name missing"),
                                      QStringLiteral("Bank Zip/Location missing")}));
    EXPECT_EQ(q.clearingNr, QStringLiteral("123"));
    EXPECT_EQ(q.name, QStringLiteral("Neue Bank"));
    // The ZIP was completed with its city.
    EXPECT_TRUE(q.location.startsWith(QStringLiteral("3000 "))) << q.location.toStdString();
}

// With a SWIFT code in the question the dialog words its text differently and shows that code in
// place of the clearing number.
TEST_F(ImportDialogsTest, BankDialogWithASWIFTCodeAndCancel) {
    FExtOrdGetBank dialog(db);
    ImportResolver::BankQuestion q = bankQuestion(QStringLiteral("ABCDCHZZ"));
    q.name.clear(); // a bank without a name can be typed in
    DialogAnswer<FExtOrdGetBank> answer([&](FExtOrdGetBank& d) {
        EXPECT_EQ(d.lblText1->text(),
                  QStringLiteral("SWIFT adress of the bank of the beneficiary not found:"));
        EXPECT_EQ(d.lbltxtBNK_OrgClearingNr->text(), QStringLiteral("ABCDCHZZ"));
        EXPECT_TRUE(d.BankAddressEnabled());
        // The UBS has a SWIFT code; it is what comes back with its clearing number.
        d.txtBNK_ClearingNr->setText(QStringLiteral("230"));
        EXPECT_FALSE(d.BankAddressEnabled());
        d.txtBNK_ClearingNr->setText(QStringLiteral("231"));
        EXPECT_TRUE(d.BankAddressEnabled());
        d.cmdCancel->click();
    });
    EXPECT_FALSE(dialog.Execute(q));
    // A cancel still writes to the question. Number and SWIFT code are those of 230, the last bank
    // found, and not the 231 left in the box, while name and location come back empty, although
    // the location went in as 8000 Zürich. A caller has to go by the result, not by the question's
    // contents.
    EXPECT_EQ(q.clearingNr, QStringLiteral("230"));
    EXPECT_EQ(q.swift, QStringLiteral("UBSWCHZH80A"));
    EXPECT_EQ(q.name, QString());
    EXPECT_EQ(q.location, QString());
}

// The bank the user names becomes a Banks row that order files and other payments use: its boxes
// take only what an order file carries, a clearing number only digits, refused in words naming
// the box, at entry and again on OK.
TEST_F(ImportDialogsTest, BankDialogRefusesWhatAnOrderFileCannotCarry) {
    FExtOrdGetBank dialog(db);
    ImportResolver::BankQuestion q = bankQuestion();
    q.name.clear(); // the bank boxes are open for typing
    // Looks like an ordinary place name on screen, because a soft hyphen is normally not drawn.
    // Building the string from character codes keeps it visible to whoever reads the test.
    const QString softHyphen = QStringLiteral("Garage Z") + QChar(0xFC) + QStringLiteral("rich") +
                               QChar(0x00AD) + QStringLiteral("see");
    // Collects the failures instead of stopping at the first, so that one run lists every box that
    // took a bad paste.
    QStringList pasteFaults;
    DialogAnswer<FExtOrdGetBank> answer([&](FExtOrdGetBank& d) {
        // A failed ASSERT leaves only this function. DialogAnswer then cancels the window, Execute
        // returns False and the ASSERT_TRUE around it ends the test.
        ASSERT_TRUE(d.BankAddressEnabled());
        struct Row {
            QLineEdit* box;
            QString paste;
        };
        // One row for each kind of refusal in each box: a character that cannot be seen, a tab, a
        // line break, a control character at the end, and for the clearing number a letter O
        // between digits.
        const Row rows[] = {{d.txtBNK_Name, softHyphen},
                            {d.txtBNK_Address1, QStringLiteral("a\tb")},
                            {d.txtBNK_Address2, QStringLiteral("a\r\nb")},
                            {d.txtBNK_Location, QStringLiteral("8000 Z") + QChar(0x0085)},
                            {d.txtBNK_ClearingNr, QStringLiteral("7O0")},
                            {d.txtBNK_ClearingNr, QString::fromUtf8("\xEF\xBC\x94\xEF\xBC\x97")}};
        for (const Row& r : rows) {
            // Text and message count are taken before each paste, because the messages pile up
            // over the whole loop. A correct refusal adds exactly one message and leaves the box
            // as it was.
            const QString before = r.box->text();
            const int asked = answers.count();
            r.box->setFocus();
            QGuiApplication::clipboard()->setText(r.paste);
            // Pasting by the key goes the way of a user's entry, where the box can refuse it. The
            // setText calls further down go round that check, which is how the test reaches the
            // second one on OK.
            QTest::keySequence(r.box, QKeySequence::Paste);
            const QString name = r.box->objectName() + u' ' + r.paste;
            // The message text is looked at only if a message was added, otherwise last() would be
            // the refusal of an earlier row or nothing at all.
            if (answers.count() != asked + 1 || r.box->text() != before)
                pasteFaults << name + QStringLiteral(": taken without a word");
            else if (!answers.last().prompt.contains(BoxGuard::BoxName(r.box)))
                pasteFaults << name + QStringLiteral(": refusal names no box: ") +
                                   answers.last().prompt;
        }
        // What reaches a box some other way is refused on OK, and the box named.
        d.txtBNK_ClearingNr->setText(QStringLiteral("47I1"));
        d.txtBNK_Name->setText(QStringLiteral("Neue Bank"));
        d.txtBNK_Location->setText(QStringLiteral("3000 Bern"));
        // Taken once for both refusals below: the first must bring the count to asked + 1, the
        // second to asked + 2, so neither click may raise two messages.
        const int asked = answers.count();
        d.cmdOk->click();
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(answers.count(), asked + 1);
        EXPECT_TRUE(answers.last().prompt.contains(BoxGuard::BoxName(d.txtBNK_ClearingNr)))
            << answers.last().prompt.toStdString();
        // An unknown number gives the file's texts back: the bank is typed again.
        d.txtBNK_ClearingNr->setText(QStringLiteral("4711"));
        d.txtBNK_Name->setText(QStringLiteral("Neue Bank"));
        d.txtBNK_Location->setText(QStringLiteral("3000 Bern"));
        // Set after the number, like the name and location, since 4711 is unknown and refills the
        // boxes. Only this box is at fault now, so the message has to name the address box.
        d.txtBNK_Address1->setText(QStringLiteral("Weg") + QChar(0x00AD) + u'1');
        d.cmdOk->click();
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(answers.count(), asked + 2);
        EXPECT_TRUE(answers.last().prompt.contains(BoxGuard::BoxName(d.txtBNK_Address1)))
            << answers.last().prompt.toStdString();
        d.txtBNK_Address1->setText(QStringLiteral("Weg 1"));
        d.cmdOk->click();
    });
    ASSERT_TRUE(dialog.Execute(q)) << prompts().join(u'\n').toStdString();
    EXPECT_TRUE(pasteFaults.isEmpty()) << pasteFaults.join(u'\n').toStdString();
    EXPECT_EQ(q.clearingNr, QStringLiteral("4711"));
    EXPECT_EQ(q.name, QStringLiteral("Neue Bank"));
    EXPECT_EQ(q.address1, QStringLiteral("Weg 1"));
}

// Checks the list itself, without a window: CreateCTYRecordset is static and needs only the
// database and a question.
TEST_F(ImportDialogsTest, CountryListFollowsServiceCurrencyAndLanguage) {
    struct Case {
        int16_t language, subType;
        const char* currency;
        // nullptr means the first name is not checked, as in the EUR row.
        const char* first; // name of the first country offered
        bool germany;      // offered?
    } cases[] = {
        // CHF is the debit account's currency: every country of the service, any currency.
        {9, 241, "CHF", "Afghanistan", true},
        // EUR: only countries that take EUR by bank.
        {9, 241, "EUR", nullptr, true},
        // Cash in JPY: only Japan.
        {9, 142, "JPY", "Japan", false},
        {12, 241, "CHF", "Afghanistan", true},
        {7, 241, "CHF", "Afghanistan", true},
    };
    for (const Case& c : cases) {
        // Set before the list is built, because the names are read in the language in force at
        // that moment.
        setLanguage(c.language);
        const auto list =
            FExtOrdGetCountry::CreateCTYRecordset(db, countryQuestion(c.subType, c.currency));
        // Has to be an ASSERT: list.first() below may not be called on an empty list.
        ASSERT_FALSE(list.isEmpty()) << c.currency;
        // Afghanistan is spelt the same in the three languages tested, so this proves the order of
        // the names and not the language. The name of Germany further down proves the language.
        if (c.first)
            EXPECT_EQ(list.first().second, QString::fromUtf8(c.first)) << c.language;
        QStringList codes, names;
        // Both lists are filled in the same pass, so an index found in codes is also the index of
        // that country in list.
        for (const auto& [code, name] : list) {
            codes << code;
            names << name;
        }
        EXPECT_EQ(codes.contains(QStringLiteral("DE")), c.germany) << c.currency;
        EXPECT_FALSE(codes.contains(QStringLiteral("CH")));
        // Without Germany the list must hold JP and nothing else, which is stricter than finding
        // JP somewhere in it.
        if (!c.germany)
            EXPECT_EQ(codes, QStringList{QStringLiteral("JP")});
        if (c.germany)
            EXPECT_EQ(list[codes.indexOf(QStringLiteral("DE"))].second,
                      c.language == 12  ? QStringLiteral("Allemagne")
                      : c.language == 9 ? QStringLiteral("Germany")
                                        : QStringLiteral("Deutschland"))
                << c.language;
    }
}

TEST_F(ImportDialogsTest, CountryDialogAsksUntilACountryIsChosen) {
    FExtOrdGetCountry dialog(db);
    // Starts with a value that is no answer, so that AT afterwards must have been written by
    // Execute.
    QString code = QStringLiteral("XX");
    DialogAnswer<FExtOrdGetCountry> answer([&](FExtOrdGetCountry& d) {
        EXPECT_EQ(d.lbltxtCurrency->text(), QStringLiteral("EUR"));
        EXPECT_EQ(d.lbltxtAmount->text(), QStringLiteral("1'234'567.89"));
        // The question carries only creditorId 4, so the name and city shown here are read from
        // that creditor's record.
        EXPECT_EQ(d.lbltxtCRE_Name->text(), QStringLiteral("Lieferant GmbH"));
        // ZIP 0: the city alone.
        EXPECT_EQ(d.lbltxtCRE_Location->text(), QStringLiteral("München"));
        d.cmdOk->click();
        EXPECT_TRUE(d.isVisible());
        // Found by its code, which is the item's data, so the choice does not depend on the
        // language of the names. An unknown code gives -1, which chooses nothing, and OK would
        // refuse again.
        d.cbosCountry->setCurrentIndex(d.cbosCountry->findData(QStringLiteral("AT")));
        d.cmdOk->click();
    });
    ASSERT_TRUE(dialog.Execute(countryQuestion(241, "EUR"), code));
    EXPECT_EQ(code, QStringLiteral("AT"));
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("Please select a country!")});

    // Cancel: False and no code.
    DialogAnswer<FExtOrdGetCountry> cancel([](FExtOrdGetCountry& d) { d.cmdCancel->click(); });
    EXPECT_FALSE(dialog.Execute(countryQuestion(241, "EUR"), code));
    EXPECT_EQ(code, QString());
    // No country takes the currency: the message instead of the window.
    FExtOrdGetCountry none(db);
    // Given no function, since the window must not open at all; the count of 0 below is the proof.
    DialogAnswer<FExtOrdGetCountry> never(nullptr);
    EXPECT_FALSE(none.Execute(countryQuestion(241, "XYZ"), code));
    EXPECT_EQ(never.count(), 0);
    // Looks only at the last message, as the refusal from the first part of the test is still in
    // the list.
    EXPECT_EQ(answers.last().prompt,
              QStringLiteral("The currency 'XYZ' is not accepted from the postal service "
                             "'Veltlane'! The payment order cannot be imported."));
}

// Covers the three ways out of the conversion dialog: an account, True with an empty account for
// not converting, and False for a cancel.
TEST_F(ImportDialogsTest, ConversionDialogRefusesConvertWithoutAnAccount) {
    // Written before the dialog is made, as the saved account decides which entry is chosen when
    // it opens.
    setOption("PostAccountNr", QStringLiteral("80-151-4"));
    FExtOrdDTAToEZAG dialog(db);
    QString account = QStringLiteral("x");
    DialogAnswer<FExtOrdDTAToEZAG> answer([&](FExtOrdDTAToEZAG& d) {
        EXPECT_EQ(d.lbltxtFileName->text(), QStringLiteral("/data/auftrag.dta"));
        // The client's postal accounts only, the saved one chosen.
        QStringList listed;
        for (int i = 0; i < d.cbosPostAccountNr->count(); ++i)
            listed << d.cbosPostAccountNr->itemText(i);
        EXPECT_EQ(listed, (QStringList{QStringLiteral("80-12345-6"), QStringLiteral("80-151-4")}));
        EXPECT_EQ(d.cbosPostAccountNr->currentText(), QStringLiteral("80-151-4"));
        // Clearing the text of the box is enough to leave it without an account, although the list
        // still has entries. Convert must refuse by message and stay open until entry 0 is chosen.
        d.cbosPostAccountNr->setEditText(QString());
        d.cmdConvert->click();
        EXPECT_TRUE(d.isVisible());
        d.cbosPostAccountNr->setCurrentIndex(0);
        d.cmdConvert->click();
    });
    ASSERT_TRUE(dialog.Execute(QStringLiteral("/data/auftrag.dta"), account));
    EXPECT_EQ(account, QStringLiteral("80-12345-6"));
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("Please select a postal debit account!")});

    // Not converting is an answer, not a cancel: the result is True and only the empty account
    // tells it apart from a conversion. A caller must look at both.
    DialogAnswer<FExtOrdDTAToEZAG> notConvert(
        [](FExtOrdDTAToEZAG& d) { d.cmdNotConvert->click(); });
    EXPECT_TRUE(dialog.Execute(QStringLiteral("f"), account));
    EXPECT_EQ(account, QString());
    DialogAnswer<FExtOrdDTAToEZAG> cancel([](FExtOrdDTAToEZAG& d) { d.cmdCancel->click(); });
    EXPECT_FALSE(dialog.Execute(QStringLiteral("f"), account));
    // A saved account that is not listed is not offered.
    setOption("PostAccountNr", QStringLiteral("30-9876-4"));
    // The list holds only the client's accounts, so a saved one from outside it leaves the box
    // empty instead of adding an entry.
    DialogAnswer<FExtOrdDTAToEZAG> unlisted([](FExtOrdDTAToEZAG& d) {
        EXPECT_EQ(d.cbosPostAccountNr->currentText(), QString());
        d.cmdCancel->click();
    });
    EXPECT_FALSE(dialog.Execute(QStringLiteral("f"), account));
    // The check on the box sits inside the function, and would be skipped without notice if the
    // dialog did not open.
    EXPECT_EQ(unlisted.count(), 1);
}

// Runs three files through CExternalOrders, each raising different dialogs, and reads back what
// was stored. The first two share the records built here, the third is a SAD file with its own
// layout.
TEST_F(ImportDialogsTest, TheImportAsksThroughTheDialogs) {
    // A DTA file, conversion asked: converted to the chosen postal account.
    setOption("DTAConversionType", 1);
    // The QFile is closed when the lambda returns, so the bytes are on disk before ReadOrder opens
    // the path it gets back.
    const auto write = [this](const char* name, const QByteArray& bytes) {
        const QString path = testDb.home().file(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    // One payment is four segments of 128 bytes, each starting with its own two-digit number, 01
    // to 04. Unused places stay blank.
    QByteArray dta(128 * 4, ' ');
    for (int s = 0; s < 4; ++s)
        dta.replace(128 * s, 2, QByteArray::number(s + 1).rightJustified(2, '0'));
    // Positions count from 1 over the whole record, not per segment: 259 is 2 * 128 + 3, the third
    // place of segment 03, and 387 is the third place of segment 04. The text replaces as many
    // bytes as it has, so the record keeps its length.
    const auto put = [](QByteArray& b, int pos, const QByteArray& text) {
        b.replace(pos - 1, text.size(), text);
    };
    put(dta, 3, "240320");
    put(dta, 9, "700");
    put(dta, 21, "00000");
    put(dta, 44, "00001");
    put(dta, 49, "827");
    put(dta, 70, "CH2300700110012345678");
    put(dta, 103, "10,00");
    put(dta, 259, "/C/CH9300762011623852957");
    // The closing record is a single segment numbered 00002 after the payment's 00001, and its
    // sum, 10,000, is the payment's 10,00. Changing the amount in one means changing it in the
    // other.
    QByteArray total(128, ' ');
    put(total, 1, "01");
    put(total, 21, "00000");
    put(total, 44, "00002");
    put(total, 49, "890");
    put(total, 54, "10,000");
    {
        ImportDialogResolver* resolver = nullptr;
        auto owned = std::make_unique<ImportDialogResolver>(db, nullptr);
        resolver = owned.get();
        (void)resolver;
        // The import takes over the resolver and with it the asking; the dialogs have no owner
        // window here.
        CExternalOrders import(&db, std::move(owned));
        DialogAnswer<FExtOrdDTAToEZAG> convert([](FExtOrdDTAToEZAG& d) {
            d.cbosPostAccountNr->setCurrentIndex(0);
            d.cmdConvert->click();
        });
        ASSERT_TRUE(import.ReadOrder(write("a.dta", dta + total)))
            << prompts().join(u'\n').toStdString();
        EXPECT_EQ(convert.count(), 1);
        std::shared_ptr<JetRecordset> rs;
        // The highest PAY_Id is the payment just imported, as the rows before it came with the
        // test database.
        ASSERT_TRUE(db.OpenRecordset(rs,
                                     QStringLiteral("SELECT PAY_DebitorId, PAY_SubType FROM "
                                                    "Payments WHERE PAY_Id=(SELECT MAX(PAY_Id) "
                                                    "FROM Payments)"),
                                     4));
        // The payment now belongs to debit account 1, the first postal account in the list, and no
        // longer to the account written in the file.
        EXPECT_EQ(rs->Value(0).toLong(), 1);
        EXPECT_EQ(rs->Value(1).toLong(), 112);
    }
    // A foreign payment of the file converted: its country is asked.
    {
        // Works on a copy, so the amount stays as it was and the same closing record still fits.
        QByteArray foreign = dta;
        put(foreign, 49, "830");
        put(foreign, 94, "240320");
        put(foreign, 100, "EUR");
        // Blanks over the first file's beneficiary account, 24 characters long with its "/C/". A
        // shorter run would leave the tail of the old account in the third segment; the new
        // account goes into the fourth.
        put(foreign, 259, "                              ");
        // The beneficiary's account after its "/C/", an IBAN whose check digits hold.
        put(foreign, 387, "/C/AT611904300234573201");
        put(foreign, 411, "Lieferant GmbH");
        CExternalOrders import(&db, std::make_unique<ImportDialogResolver>(db, nullptr));
        DialogAnswer<FExtOrdDTAToEZAG> convert([](FExtOrdDTAToEZAG& d) {
            d.cbosPostAccountNr->setCurrentIndex(0);
            d.cmdConvert->click();
        });
        // The dialog that opens after the first is answered as it shows.
        auto country = std::make_unique<DialogAnswer<FExtOrdGetCountry>>([](FExtOrdGetCountry& d) {
            EXPECT_EQ(d.lbltxtCurrency->text(), QStringLiteral("EUR"));
            EXPECT_EQ(d.lbltxtCRE_Name->text(), QStringLiteral("Lieferant GmbH"));
            d.cbosCountry->setCurrentIndex(d.cbosCountry->findData(QStringLiteral("DE")));
            d.cmdOk->click();
        });
        ASSERT_TRUE(import.ReadOrder(write("c.dta", foreign + total)))
            << prompts().join(u'\n').toStdString();
        ASSERT_TRUE(country);
        EXPECT_EQ(country->count(), 1);
        std::shared_ptr<JetRecordset> rs;
        ASSERT_TRUE(db.OpenRecordset(rs,
                                     QStringLiteral("SELECT PAY_SubType, PAY_CountryCode, "
                                                    "PAY_CurrencyCode FROM Payments WHERE "
                                                    "PAY_Id=(SELECT MAX(PAY_Id) FROM Payments)"),
                                     4));
        // Joined into one string so that a failure shows the three values together.
        EXPECT_EQ(rs->Value(0).toString() + u'|' + rs->Value(1).toString() + u'|' +
                      rs->Value(2).toString(),
                  QStringLiteral("141|DE|EUR"));
    }
    // A SAD red slip through an unknown bank: the bank dialog names it.
    setOption("DTAConversionType", 0);
    // Records of this file are 700 bytes. At place 36 the three of them carry 00, 05 and 98, for
    // the header, the slip and the total, and at place 38 slip and total are numbered 1 and 2.
    QByteArray header(700, ' '), red(700, ' ');
    put(header, 1, "036");
    put(header, 10, "000000");
    put(header, 16, "800123456");
    put(header, 36, "00");
    put(red, 1, "036");
    put(red, 4, "240320");
    put(red, 36, "05");
    put(red, 38, "000001");
    put(red, 51, "000000010");
    put(red, 60, "00");
    put(red, 62, "070083900");
    // The IBAN in groups of four, as a file may write it: stored in the one form.
    put(red, 71, "CH44 3199 9123 0008 8901 2");
    put(red, 126, "Bank im File");
    put(red, 246, "Hans Muster");
    {
        CExternalOrders import(&db, std::make_unique<ImportDialogResolver>(db, nullptr));
        DialogAnswer<FExtOrdGetBank> bank([](FExtOrdGetBank& d) {
            // 839, 8390 or 83900: the clearing master's 8390.
            EXPECT_EQ(d.lbltxtBNK_OrgClearingNr->text(), QStringLiteral("8390"));
            // Typing the number the file already names does not make the bank known: it is still
            // missing from Banks, so the file's name stays in its box, only the location is added,
            // and OK creates the bank.
            d.txtBNK_ClearingNr->setText(QStringLiteral("8390"));
            d.txtBNK_Location->setText(QStringLiteral("3011 Bern"));
            d.cmdOk->click();
        });
        QByteArray sadTotal(700, ' ');
        put(sadTotal, 1, "036");
        put(sadTotal, 36, "98");
        put(sadTotal, 38, "000002");
        ASSERT_TRUE(import.ReadOrder(write("b.sad", header + red + sadTotal)))
            << prompts().join(u'\n').toStdString();
        EXPECT_EQ(bank.count(), 1);
        std::shared_ptr<JetRecordset> rs;
        ASSERT_TRUE(db.OpenRecordset(rs,
                                     QStringLiteral("SELECT BNK_ClearingNr, BNK_Name, BNK_City "
                                                    "FROM Banks WHERE BNK_Id=(SELECT MAX(BNK_Id) "
                                                    "FROM Banks)"),
                                     4));
        // The location was typed as 3011 Bern and the city is stored without its ZIP.
        EXPECT_EQ(rs->Value(0).toString() + u'|' + rs->Value(1).toString() + u'|' +
                      rs->Value(2).toString(),
                  QStringLiteral("8390|Bank im File|Bern"));
        // The payment is staged on the new bank's creditor.
        ASSERT_TRUE(db.OpenRecordset(rs,
                                     QStringLiteral("SELECT CRE_Name, CRE_BankAccountNr FROM "
                                                    "Payments INNER JOIN Creditors ON "
                                                    "PAY_CreditorId=CRE_Id WHERE PAY_Id=(SELECT "
                                                    "MAX(PAY_Id) FROM Payments)"),
                                     4));
        EXPECT_EQ(rs->Value(0).toString() + u'|' + rs->Value(1).toString(),
                  QStringLiteral("Hans Muster|CH4431999123000889012"));
    }
}

// A clearing number copied with a blank before or after it, pasted into the bank dialog by the
// keys or the box's menu, is the number: the bank of that number is found and its boxes filled,
// the dialog returns the number, and the import puts the payment at that bank, no bank added.
struct PastedClearingNr {
    const char* pasted;
    // False pastes by the key sequence, true through the box's context menu; both ways must clean
    // the number alike.
    bool byMenu;
};
// Declared beside its type so that gtest finds it. Tab, return and line feed are written as
// escapes, which keeps a case's name on one line and shows what was pasted.
void PrintTo(const PastedClearingNr& c, std::ostream* os) {
    *os << '"'
        << QString::fromUtf8(c.pasted)
               .replace(u'\t', "\\t")
               .replace(u'\r', "\\r")
               .replace(u'\n', "\\n")
               .toStdString()
        << (c.byMenu ? "\" by the menu" : "\" by the keys");
}

class ImportDialogsPastedClearingNr : public ImportDialogsTest,
                                      public ::testing::WithParamInterface<PastedClearingNr> {};

// The file names a bank that is not in the database, and the user answers with the number of one
// that is. The payment must end up at the bank found by the pasted number, and Banks must not
// grow.
TEST_P(ImportDialogsPastedClearingNr, FindsTheBankOfTheNumber) {
    const PastedClearingNr& c = GetParam();
    const auto put = [](QByteArray& b, int pos, const QByteArray& text) {
        b.replace(pos - 1, text.size(), text);
    };
    // A SAD red slip through a bank the database does not know.
    QByteArray header(700, ' '), red(700, ' '), total(700, ' ');
    put(header, 1, "036");
    put(header, 10, "000000");
    put(header, 16, "800123456");
    put(header, 36, "00");
    put(red, 1, "036");
    put(red, 4, "240320");
    put(red, 36, "05");
    put(red, 38, "000001");
    put(red, 51, "000000010");
    put(red, 60, "00");
    put(red, 62, "070083900");
    put(red, 71, "CH4431999123000889012");
    put(red, 126, "Bank im File");
    put(red, 246, "Hans Muster");
    put(total, 1, "036");
    put(total, 36, "98");
    put(total, 38, "000002");
    const QString path = testDb.home().file(QStringLiteral("pasted.sad"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(header + red + total);
    }
    const auto value = [this](const QString& sql) {
        std::shared_ptr<JetRecordset> rs;
        return db.OpenRecordset(rs, sql, 4) && !rs->IsEOF() ? rs->Value(0).toString()
                                                            : QStringLiteral("<none>");
    };
    // Counted before the import, since only the comparison with the count afterwards shows that no
    // bank was added.
    const QString banks = value(QStringLiteral("SELECT COUNT(*) FROM Banks"));
    const QString ubs =
        value(QStringLiteral("SELECT BNK_Id FROM Banks WHERE BNK_ClearingNr='230'"));
    QString held, name;
    CExternalOrders import(&db, std::make_unique<ImportDialogResolver>(db, nullptr));
    DialogAnswer<FExtOrdGetBank> bank([&](FExtOrdGetBank& d) {
        QLineEdit* box = d.txtBNK_ClearingNr;
        // The focus goes to the box first, as it would for a user about to paste there.
        box->setFocus();
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        if (c.byMenu) {
            pasteByMenu(box);
        } else {
            QTest::keySequence(box, QKeySequence::Paste);
        }
        // Copied out while the dialog is open: AskBank destroys it before ReadOrder returns, so
        // the boxes cannot be read afterwards.
        held = box->text();
        name = d.txtBNK_Name->text();
        d.cmdOk->click();
    });
    ASSERT_TRUE(import.ReadOrder(path)) << prompts().join(u'\n').toStdString();
    EXPECT_EQ(bank.count(), 1);
    EXPECT_EQ(held, QStringLiteral("230"));
    EXPECT_EQ(name, QStringLiteral("UBS Switzerland AG"));
    // No message at all: blanks around a number are dropped silently, unlike the letter or the tab
    // that the refusal test pastes.
    EXPECT_EQ(prompts(), QStringList());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Banks")), banks);
    // The payment leads to its bank through the creditor, so it is the creditor's bank id that
    // must be that of number 230.
    EXPECT_EQ(value(QStringLiteral("SELECT CRE_BankId FROM Payments INNER JOIN Creditors ON "
                                   "PAY_CreditorId=CRE_Id WHERE PAY_Id=(SELECT MAX(PAY_Id) FROM "
                                   "Payments)")),
              ubs);
}

// Blank before, blank after, by key and by menu, then no-break spaces on both sides and the tab
// and line end that can follow copied text. All six must leave 230 in the box.
INSTANTIATE_TEST_SUITE_P(Blanks, ImportDialogsPastedClearingNr,
                         ::testing::Values(PastedClearingNr{"230 ", false},
                                           PastedClearingNr{" 230", false},
                                           PastedClearingNr{"230 ", true},
                                           PastedClearingNr{" 230", true},
                                           PastedClearingNr{"\u00A0230\u00A0", false},
                                           PastedClearingNr{"230\t\r\n", false}));

// Takes a picture of each dialog in four languages, twelve files in all, and fails if a button is
// too narrow for its caption in any of them.
TEST_F(ImportDialogsTest, Screenshots) {
    const QString folder = QStringLiteral(QL_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    setOption("PostAccountNr", QStringLiteral("80-12345-6"));
    for (int16_t language : {7, 12, 16, 9}) {
        setLanguage(language);
        const QString letter = modResourceString::LanguageLetter(language);
        // Sizes the dialog to its contents first, since both the picture and the button widths
        // depend on it. The & in a caption marks the shortcut key and is not drawn, so it is left
        // out of the measured width.
        const auto shoot = [&](QDialog& d, const char* name) {
            d.adjustSize();
            const QString path =
                folder + QStringLiteral("/%1-%2.png").arg(QLatin1String(name), letter);
            EXPECT_TRUE(d.grab().save(path)) << path.toStdString();
            // Every caption is readable: no button narrower than its text.
            for (QPushButton* b : d.findChildren<QPushButton*>())
                EXPECT_GE(b->width(),
                          b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&')))
                    << name << " " << b->text().toStdString();
        };
        {
            FExtOrdGetBank dialog(db);
            ImportResolver::BankQuestion q = bankQuestion();
            // Nothing is clicked here, so DialogAnswer cancels the dialog once the picture is
            // taken, and the result of Execute does not matter.
            DialogAnswer<FExtOrdGetBank> a([&](FExtOrdGetBank& d) {
                d.txtBNK_ClearingNr->setText(QStringLiteral("235"));
                shoot(d, "FExtOrdGetBank");
            });
            dialog.Execute(q);
        }
        {
            FExtOrdGetCountry dialog(db);
            QString code;
            DialogAnswer<FExtOrdGetCountry> a([&](FExtOrdGetCountry& d) {
                d.cbosCountry->setCurrentIndex(d.cbosCountry->findData(QStringLiteral("DE")));
                shoot(d, "FExtOrdGetCountry");
            });
            dialog.Execute(countryQuestion(241, "EUR"), code);
        }
        {
            FExtOrdDTAToEZAG dialog(db);
            QString account;
            DialogAnswer<FExtOrdDTAToEZAG> a(
                [&](FExtOrdDTAToEZAG& d) { shoot(d, "FExtOrdDTAToEZAG"); });
            dialog.Execute(QStringLiteral("/home/muster/Zahlungen/auftrag-maerz.dta"), account);
        }
    }
}

} // namespace
