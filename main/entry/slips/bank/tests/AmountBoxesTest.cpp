// The amount boxes of every slip with what people type: "12,50" as well as "12.50", thousands
// apostrophes, blanks, letters and a second decimal point. Keys go to the box that has the
// focus, as on screen (the postal slips move on to their cents box at a decimal point); the
// amount is checked as the slip saves it, not only as the box shows it.

#include "SlipSession.h"

#include "../../postal/tests/TestSlipHost.h"
#include "MQLGlobal.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "SlipValidationError.h"
#include "ctlAUS.h"
#include "ctlBAC.h"
#include "ctlBANK.h"
#include "ctlPaybillBlue.h"
#include "ctlPaybillRed.h"
#include "ctlZA.h"
#include "modCheck.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

void set(QWidget* slip, const char* box, const QString& text) {
    auto* b = slip->findChild<QLineEdit*>(QLatin1String(box));
    ASSERT_NE(b, nullptr) << box;
    b->setText(text);
}

// One character typed into whatever box has the focus.
void typeChar(QWidget* fallback, QChar c) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
    const int key = c.unicode() < 128 ? c.toUpper().unicode() : int(Qt::Key_unknown);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
}

// A slip as the user has it in front of them: shown, active, every box but the amount filled.
struct OpenSlip {
    std::unique_ptr<TestSlipHost> host; // the postal slips live in a dialog
    std::unique_ptr<BankSlipBase> bank; // the bank slips stand alone
    PayEntryControl* control = nullptr;
    QLineEdit* amount = nullptr;
    QLineEdit* cents = nullptr; // only the slips with a francs and a cents box
    long debitorId = 0;

    QWidget* window() const { return host ? static_cast<QWidget*>(host.get()) : bank.get(); }
    QLineEdit* box(const char* name) const {
        return control->findChild<QLineEdit*>(QLatin1String(name));
    }
    void activate() {
        window()->show();
        QApplication::setActiveWindow(window());
        QApplication::processEvents();
    }
    // Gives the box the focus (which selects its text) and types the keys.
    void type(QLineEdit* first, const QString& keys) {
        first->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        first->selectAll();
        for (QChar c : keys)
            typeChar(first, c);
    }
    void leaveAmount() {
        box("txtCRE_Name")->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
};

// The blue slip's payee needs a postal code the table knows.
const QString kZip = QStringLiteral("INSERT INTO ZIP (ZIP_ZIP, ZIP_City) VALUES ('3000', 'Bern');");

struct SlipKind {
    const char* name;
    std::function<OpenSlip()> open;
};

template <typename Slip> OpenSlip bankSlip(bool postal, const QString& account, long debitorId) {
    OpenSlip s;
    auto* slip = new Slip;
    s.bank.reset(slip);
    s.control = slip;
    slip->SetStandaloneDebPost(postal);
    slip->SetStandaloneAccountNr(account);
    execute(*slip);
    refresh(*slip, postal);
    s.debitorId = debitorId;
    s.activate();
    return s;
}

template <typename Slip> OpenSlip postalSlip() {
    OpenSlip s;
    s.host = std::make_unique<TestSlipHost>();
    auto* slip = new Slip;
    s.host->host(slip, true);
    s.control = slip;
    s.debitorId = 1;
    s.activate();
    return s;
}

const SlipKind kSlips[] = {
    {"domestic bank transfer",
     [] {
         OpenSlip s = bankSlip<ctlBANK>(false, QStringLiteral("CH2300700110012345678"), 2);
         s.amount = s.box("txtPAY_AmountCHF");
         set(s.control, "txtCRE_BankAccountNr", QStringLiteral("CH1"));
         set(s.control, "txtBNK_ClearingNr", QStringLiteral("4711"));
         set(s.control, "txtBNK_Name", QStringLiteral("Bank"));
         set(s.control, "txtBNK_Location", QStringLiteral("Chur"));
         set(s.control, "txtCRE_Name", QStringLiteral("Anna"));
         set(s.control, "txtCRE_Location", QStringLiteral("Chur"));
         return s;
     }},
    {"bank cheque",
     [] {
         OpenSlip s = bankSlip<ctlBAC>(false, QStringLiteral("CH2300700110012345678"), 2);
         s.amount = s.box("txtPAY_Amount");
         static_cast<ctlBAC*>(s.control)->currencyBox()->setEditText(QStringLiteral("CHF"));
         set(s.control, "txtCRE_Name", QStringLiteral("Paul Frei"));
         set(s.control, "txtCRE_Location", QStringLiteral("Chur"));
         return s;
     }},
    {"foreign payment",
     [] {
         OpenSlip s = bankSlip<ctlAUS>(false, QStringLiteral("CH4700230000123456789"), 3);
         s.amount = s.box("txtPAY_Amount");
         set(s.control, "txtCRE_AccountNr", QStringLiteral("NL91ABNA0417164300"));
         set(s.control, "txtBNK_Name", QStringLiteral("Bank"));
         set(s.control, "txtBNK_Location", QStringLiteral("London"));
         set(s.control, "txtCRE_Name", QStringLiteral("Neue Firma"));
         set(s.control, "txtCRE_Location", QStringLiteral("London"));
         return s;
     }},
    {"postal payment instruction",
     [] {
         OpenSlip s = postalSlip<ctlZA>();
         s.amount = s.box("txtPAY_AmountCHF");
         set(s.control, "txtCRE_Name", QStringLiteral("Gärtnerei Blum"));
         set(s.control, "txtCRE_Location", QStringLiteral("Chur"));
         return s;
     }},
    {"red inpayment slip",
     [] {
         OpenSlip s = postalSlip<ctlPaybillRed>();
         s.amount = s.box("txtPAY_AmountCHF");
         s.cents = s.box("txtAmountCents");
         set(s.control, "txtCRE_PostAccountNr", QStringLiteral("85-4444-2"));
         set(s.control, "txtBNK_Name", QStringLiteral("Verein"));
         set(s.control, "txtBNK_Location", QStringLiteral("Chur"));
         return s;
     }},
    {"blue ESR slip",
     [] {
         OpenSlip s = postalSlip<ctlPaybillBlue>();
         s.amount = s.box("txtPAY_AmountCHF");
         s.cents = s.box("txtAmountCents");
         s.type(s.box("txtCRE_PostAccountNr"), QStringLiteral("010123453"));
         s.leaveAmount();
         s.type(s.box("txtPAY_ReferenceNr"), QStringLiteral("000000000000000000000012347"));
         s.leaveAmount();
         set(s.control, "txtCRE_Name", QStringLiteral("Versicherung AG"));
         set(s.control, "txtCRE_Location", QStringLiteral("3000 Bern"));
         set(s.control, "txtPAY_Beneficiary1", QStringLiteral("Max Kunde"));
         return s;
     }},
};

// The amount the slip validates and saves; none when it refuses the amount with message 1722.
// Any other message fails the test: the slip is filled to pass every other check.
std::optional<Currency> validateAndSave(SlipSession& session, OpenSlip& slip,
                                        const std::string& what) {
    ScopedMessageAnswers answers;
    const bool valid = slip.control->ValidatePayment();
    if (!valid) {
        EXPECT_EQ(answers.count(), 1) << what;
        if (answers.count() > 0) {
            EXPECT_EQ(answers.requests().first().prompt.toStdString(),
                      modResourceString::GetResText(1722).toStdString())
                << what;
        }
        return std::nullopt;
    }
    for (const auto& shown : answers.requests())
        ADD_FAILURE() << what << ": " << shown.prompt.toStdString();
    auto row = session.newPayment(slip.debitorId);
    EXPECT_TRUE(slip.control->SavePayment(row)) << what;
    const long id = session.store(*row);
    auto saved = session.paymentRow(id);
    return saved->Value(QStringLiteral("PAY_AmountInCHF")).toBool()
               ? saved->Value(QStringLiteral("PAY_AmountCHF")).toCurrency()
               : saved->Value(QStringLiteral("PAY_AmountFC")).toCurrency();
}

std::optional<Currency> money(const char* text) {
    if (!text)
        return std::nullopt;
    return Currency::parse(QString::fromUtf8(text));
}

} // namespace

TEST(AmountBoxesTest, TypedAmountsAreReadAsTypedOrRefusedOnEverySlip) {
    struct Case {
        const char* keys;
        const char* saved; // nullptr: the slip refuses the amount ("Betrag fehlt ...")
        const char* shown; // the single amount box after leaving it (the bank slips, ZA)
    } cases[] = {
        {"12,50", "12.50", "12.50"},
        {"12.50", "12.50", "12.50"},
        {"12,5", "12.50", "12.50"},
        {"1'250", "1250", "1'250.00"},
        {"1'250,5", "1250.50", "1'250.50"},
        {"1\u2019250.05", "1250.05", "1'250.05"},
        // The second decimal point is refused; the digit after it is a decimal like any other.
        {"12,5,0", "12.50", "12.50"},
        {"12.5.", "12.50", "12.50"},
        // Letters and blanks are refused: the box keeps what it had.
        {"12a", "12", "12.00"},
        {"7 5", "75", "75.00"},
        {"abc", nullptr, "0.00"},
        {"   ", nullptr, "0.00"},
        {"", nullptr, "0.00"},
    };
    for (const SlipKind& kind : kSlips) {
        for (const Case& c : cases) {
            const std::string what = std::string(kind.name) + " typing \"" + c.keys + "\"";
            SlipSession session(modResourceString::LanguageGerman, kZip);
            OpenSlip slip = kind.open();
            ASSERT_NE(slip.amount, nullptr) << what;
            slip.type(slip.amount, QString::fromUtf8(c.keys));
            slip.leaveAmount();
            if (!slip.cents) {
                EXPECT_EQ(slip.amount->text().toStdString(), c.shown) << what;
            }
            EXPECT_EQ(validateAndSave(session, slip, what), money(c.saved)) << what;
        }
    }
}

TEST(AmountBoxesTest, PastedTextThatIsNoAmountIsRefusedNotReadAsAnotherNumber) {
    // The francs box of the red and blue slips takes a pasted amount with its decimals whole
    // into both boxes.
    struct Case {
        const char* text;
        const char* saved; // nullptr: refused with "Betrag fehlt oder ist falsch"
    } cases[] = {
        {"12,50", "12.50"},
        {"1'250,5", "1250.50"},
        {"1\u2019250.50", "1250.50"},
        {"1'250", "1250"},
        {" 75 ", "75"},
        {"999'999'999.99", "999999999.99"},
        {"12,5,0", nullptr},
        {"12.5.0", nullptr},
        {"1.250,50", nullptr},
        {"12a", nullptr},
        {"12 50", nullptr},
        {"CHF 12", nullptr},
        // Below 0.01: no payment.
        {"-5.00", nullptr},
        {"-5", nullptr},
        {"-0.01", nullptr},
        // Too large to round to the currency's step or to the cent: refused, not a crash, and
        // never cut to the first nine characters.
        {"922337203685477.5807", nullptr},
        {"922337203685477.58", nullptr},
        {"99999999999999999999", nullptr},
    };
    for (const SlipKind& kind : kSlips) {
        for (const Case& c : cases) {
            const std::string what = std::string(kind.name) + " pasting \"" + c.text + "\"";
            SlipSession session(modResourceString::LanguageGerman, kZip);
            OpenSlip slip = kind.open();
            slip.amount->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            slip.amount->setText(QString::fromUtf8(c.text));
            slip.leaveAmount();
            // A refused text that is no amount stays in the box for the user to correct.
            if (!c.saved && !modCheck::ReadAmountText(QString::fromUtf8(c.text))) {
                EXPECT_EQ(slip.amount->text().toStdString(), c.text) << what;
            }
            EXPECT_EQ(validateAndSave(session, slip, what), money(c.saved)) << what;
        }
    }
}

// What the user pastes with Ctrl+V or Shift+Insert from the clipboard, over the selected
// amount as the box has it on entry: taken whole, or refused in words when the slip checks it.
TEST(AmountBoxesTest, AmountsPastedWithCtrlVOrShiftInsertAreTakenWhole) {
    struct Case {
        const char* clipboard;
        const char* saved; // nullptr: refused with "Betrag fehlt oder ist falsch"
    } cases[] = {
        {"12,50", "12.50"},
        {"12.50", "12.50"},
        {"1'250", "1250"},
        {"999'999'999.99", "999999999.99"},
        {"abc", nullptr},
        {"-5.00", nullptr},
    };
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } shortcuts[] = {{"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
                     {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier}};
    for (const auto& shortcut : shortcuts) {
        for (const SlipKind& kind : kSlips) {
            for (const Case& c : cases) {
                const std::string what = std::string(kind.name) + " " + shortcut.name + " \"" +
                                         c.clipboard + "\"";
                SlipSession session(modResourceString::LanguageGerman, kZip);
                OpenSlip slip = kind.open();
                slip.type(slip.amount, QStringLiteral("7"));
                slip.leaveAmount();
                QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
                slip.amount->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                slip.amount->selectAll();
                QTest::keyClick(slip.amount, shortcut.key, shortcut.modifiers);
                EXPECT_EQ(slip.amount->text().toStdString(), c.clipboard) << what;
                slip.leaveAmount();
                EXPECT_EQ(validateAndSave(session, slip, what), money(c.saved)) << what;
            }
        }
    }
}

// Typing over the selected amount replaces it, however many digits it had.
TEST(AmountBoxesTest, TypingOverASelectedAmountReplacesIt) {
    const char* before[] = {"123456789", "999999999,95", "12,50"};
    for (const SlipKind& kind : kSlips) {
        for (const char* first : before) {
            const std::string what = std::string(kind.name) + " over \"" + first + "\"";
            SlipSession session(modResourceString::LanguageGerman, kZip);
            OpenSlip slip = kind.open();
            slip.type(slip.amount, QString::fromUtf8(first));
            slip.leaveAmount();
            // On entry the box selects its text; the keys typed replace it.
            slip.type(slip.amount, QStringLiteral("58,5"));
            slip.leaveAmount();
            EXPECT_EQ(validateAndSave(session, slip, what), money("58.50")) << what;
        }
    }
}

// The limits of a payment hold on every slip, whether the amount is typed key by key or pasted:
// every box takes the amount whole, and one that reaches the limit of its currency is refused
// with the limit's message, which names the largest amount that is taken.
TEST(AmountBoxesTest, AmountsFromTheLimitOnAreRefusedOnEverySlip) {
    struct Case {
        const char* text;
        bool typed;
    } cases[] = {
        {"999999999,95", true},   {"999999999,99", true},    {"999999999.99", false},
        {"999999999.95", false},  {"1000000000", false},     {"1000000000", true},
        {"5000000000", true},     {"5000000000", false},     {"99999999999,99", true},
        {"99999999999.99", false}, {"100000000000", false},
    };
    for (const SlipKind& kind : kSlips) {
        for (const Case& c : cases) {
            const std::string what =
                std::string(kind.name) + (c.typed ? " typing \"" : " pasting \"") + c.text + "\"";
            SlipSession session(modResourceString::LanguageGerman, kZip);
            OpenSlip slip = kind.open();
            if (c.typed) {
                slip.type(slip.amount, QString::fromUtf8(c.text));
            } else {
                slip.amount->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                slip.amount->setText(QString::fromUtf8(c.text));
            }
            slip.leaveAmount();
            const auto* currencyBox =
                slip.control->findChild<QComboBox*>(QStringLiteral("cbosCurrency"));
            const QString currency = currencyBox && !currencyBox->currentText().isEmpty()
                                         ? currencyBox->currentText()
                                         : QStringLiteral("CHF");
            const std::optional<Currency> shown = modCheck::ReadAmountText(
                slip.cents ? slip.amount->text() + u'.' + slip.cents->text() : slip.amount->text());
            ASSERT_TRUE(shown) << what << ": " << slip.amount->text().toStdString();
            // The box took the amount whole: no digit dropped.
            EXPECT_EQ(*shown, *modCheck::ReadAmountText(QString::fromUtf8(c.text))) << what;
            ScopedMessageAnswers answers;
            const bool valid = slip.control->ValidatePayment();
            if (modCheck::AmountBeyondLimit(currency, *shown)) {
                EXPECT_FALSE(valid) << what;
                EXPECT_EQ(answers.count(), 1) << what;
                if (answers.count() != 1)
                    continue;
                const int16_t message = currency == QLatin1String("CHF") ? 1720 : 1731;
                EXPECT_EQ(answers.requests().first().prompt.toStdString(),
                          modResourceString::GetResText(message)
                              .arg(SlipValidationError::LargestAmountText(currency))
                              .toStdString())
                    << what;
                continue;
            }
            EXPECT_TRUE(valid) << what;
            for (const auto& message : answers.requests())
                ADD_FAILURE() << what << ": " << message.prompt.toStdString();
            auto row = session.newPayment(slip.debitorId);
            ASSERT_TRUE(slip.control->SavePayment(row)) << what;
            auto saved = session.paymentRow(session.store(*row));
            EXPECT_EQ(saved->Value(QStringLiteral("PAY_AmountInCHF")).toBool()
                          ? saved->Value(QStringLiteral("PAY_AmountCHF")).toCurrency()
                          : saved->Value(QStringLiteral("PAY_AmountFC")).toCurrency(),
                      *shown)
                << what;
        }
    }
}

// Every slip box that takes an IBAN takes it in groups whole, typed key by key, and keeps it
// in the one stored form; a text meant as an IBAN that fails modulo 97 is refused, as the
// payment files would refuse it, never saved as typed.
TEST(AccountBoxesTest, AnIBANInGroupsIsTakenWholeAndOneFailingItsCheckIsRefused) {
    const struct {
        const char* slip; // a row of kSlips
        const char* box;
    } boxes[] = {
        {"domestic bank transfer", "txtCRE_BankAccountNr"},
        {"foreign payment", "txtCRE_AccountNr"},
        {"red inpayment slip", "txtCRE_BankAccountNr"},
    };
    const struct {
        const char* typed;
        const char* stored; // nullptr: refused with message 1476
    } cases[] = {
        {"CH28 0023 0000 1111 2222 3", "CH2800230000111122223"},
        {"ch28 0023 0000 1111 2222 3", "CH2800230000111122223"},
        {"CH2800230000111122223", "CH2800230000111122223"},
        {"ch97 0023 0000 9876 5432 1", nullptr},
        {"CH28 0023 0000 1111 2222 4", nullptr},
        {"CH28 0023 0000 1111 2222", nullptr}, // the last digit missing
        // Modulo 97 cannot see a 0 left out or doubled; the country's length does.
        {"CH28 0230 0001 1112 2223", nullptr},
        {"CH28000230000111122223", nullptr},
        {"DE89 0370 4004 4053 2013 000", nullptr},
    };
    for (const auto& b : boxes) {
        const SlipKind* kind = nullptr;
        for (const SlipKind& k : kSlips)
            if (std::string(k.name) == b.slip)
                kind = &k;
        ASSERT_NE(kind, nullptr) << b.slip;
        for (const auto& c : cases) {
            const std::string what = std::string(b.slip) + " typing \"" + c.typed + "\"";
            SlipSession session(modResourceString::LanguageGerman, kZip);
            OpenSlip slip = kind->open();
            slip.type(slip.amount, QStringLiteral("12.50"));
            slip.leaveAmount();
            if (std::string(b.slip) == "red inpayment slip") {
                // A payment to a bank account through the bank's clearing number.
                set(slip.control, "txtCRE_PostAccountNr", QString());
                set(slip.control, "txtBNK_ClearingNr", QStringLiteral("700"));
                set(slip.control, "txtBNK_Location", QStringLiteral("3000 Bern"));
                set(slip.control, "txtCRE_Name", QStringLiteral("Anna Weber"));
                set(slip.control, "txtCRE_Location", QStringLiteral("3000 Bern"));
            }
            QLineEdit* account = slip.box(b.box);
            ASSERT_NE(account, nullptr) << what;
            slip.type(account, QString::fromUtf8(c.typed));
            slip.leaveAmount();
            ScopedMessageAnswers answers;
            const bool valid = slip.control->ValidatePayment();
            if (!c.stored) {
                EXPECT_FALSE(valid) << what;
                EXPECT_EQ(answers.count(), 1) << what;
                if (answers.count() != 1)
                    continue;
                EXPECT_EQ(answers.requests().first().prompt.toStdString(),
                          modResourceString::GetResText(1476).toStdString())
                    << what;
                continue;
            }
            EXPECT_TRUE(valid) << what;
            for (const auto& message : answers.requests())
                ADD_FAILURE() << what << ": " << message.prompt.toStdString();
            auto row = session.newPayment(slip.debitorId);
            ASSERT_TRUE(slip.control->SavePayment(row)) << what;
            auto saved = session.paymentRow(session.store(*row));
            const long creditor = long(saved->Value(QStringLiteral("PAY_CreditorId")).toLong());
            EXPECT_EQ(session
                          .value(QStringLiteral("SELECT CRE_BankAccountNr FROM Creditors WHERE "
                                                "CRE_Id = ") +
                                 QString::number(creditor))
                          .toString()
                          .toStdString(),
                      c.stored)
                << what;
        }
    }
}

// What a slip takes, the writer of its order file writes: an account or clearing number longer
// than the field of the DTA file (a bank debit account) or of the EZAG file (a postal one) is
// refused at entry in the words the writer would refuse it with at transmit.
TEST(AccountBoxesTest, AValueTheOrderFileCannotHoldIsRefusedInTheWritersWords) {
    const QString plIban = QStringLiteral("PL61 1090 1014 0000 0712 1981 2874"); // 28
    const QString deIban = QStringLiteral("DE89 3704 0044 0532 0130 00");        // 22
    const QString atIban = QStringLiteral("AT61 1904 3002 3457 3201");           // 20
    const struct {
        const char* slip;
        bool postalDebit; // EZAG, else DTA
        const char* box;
        QString typed;
        int field; // string number of the field's name; 0: taken
        int width;
    } rows[] = {
        {"foreign payment", false, "txtCRE_AccountNr", deIban, 20020, 21},
        {"foreign payment", false, "txtCRE_AccountNr", atIban, 0, 0},
        {"domestic bank transfer", false, "txtCRE_BankAccountNr", plIban, 20020, 27},
        {"domestic bank transfer", true, "txtCRE_BankAccountNr", plIban, 0, 0},
        {"domestic bank transfer", true, "txtBNK_ClearingNr", QStringLiteral("1234567"), 20023,
         6},
        {"domestic bank transfer", true, "txtBNK_ClearingNr", QStringLiteral("123456"), 0, 0},
        {"red inpayment slip", false, "txtCRE_BankAccountNr", plIban, 20020, 27},
        {"red inpayment slip", true, "txtCRE_BankAccountNr", plIban, 0, 0},
    };
    for (const auto& r : rows) {
        const std::string what = std::string(r.slip) + (r.postalDebit ? " (EZAG) " : " (DTA) ") +
                                 r.box + " \"" + r.typed.toStdString() + "\"";
        SlipSession session(modResourceString::LanguageGerman, kZip);
        OpenSlip slip;
        if (std::string(r.slip) == "foreign payment") {
            slip = kSlips[2].open();
        } else if (std::string(r.slip) == "domestic bank transfer") {
            slip = r.postalDebit ? bankSlip<ctlBANK>(true, QStringLiteral("80-12345-6"), 1)
                                 : bankSlip<ctlBANK>(false, QStringLiteral("CH2300700110012345678"),
                                                     2);
            slip.amount = slip.box("txtPAY_AmountCHF");
            set(slip.control, "txtCRE_BankAccountNr", QStringLiteral("CH9300762011623852957"));
            set(slip.control, "txtBNK_ClearingNr", QStringLiteral("4711"));
            set(slip.control, "txtBNK_Name", QStringLiteral("Bank"));
            set(slip.control, "txtBNK_Location", QStringLiteral("Chur"));
            set(slip.control, "txtCRE_Name", QStringLiteral("Anna"));
            set(slip.control, "txtCRE_Location", QStringLiteral("Chur"));
        } else {
            slip = kSlips[4].open();
            slip.host->setDebPost(r.postalDebit);
            slip.debitorId = r.postalDebit ? 1 : 2;
            // A payment to a bank account through the bank's clearing number.
            set(slip.control, "txtCRE_PostAccountNr", QString());
            set(slip.control, "txtBNK_ClearingNr", QStringLiteral("700"));
            set(slip.control, "txtBNK_Location", QStringLiteral("3000 Bern"));
            set(slip.control, "txtCRE_Name", QStringLiteral("Anna Weber"));
            set(slip.control, "txtCRE_Location", QStringLiteral("3000 Bern"));
        }
        slip.type(slip.amount, QStringLiteral("12.50"));
        slip.leaveAmount();
        QLineEdit* box = slip.box(r.box);
        ASSERT_NE(box, nullptr) << what;
        slip.type(box, r.typed);
        slip.leaveAmount();
        ScopedMessageAnswers answers;
        const bool valid = slip.control->ValidatePayment();
        if (r.field == 0) {
            EXPECT_TRUE(valid) << what;
            for (const auto& message : answers.requests())
                ADD_FAILURE() << what << ": " << message.prompt.toStdString();
            continue;
        }
        EXPECT_FALSE(valid) << what;
        EXPECT_EQ(answers.count(), 1) << what;
        if (answers.count() != 1)
            continue;
        const QString stored = modCheck::PlainIBAN(r.typed);
        QString expected = modResourceString::GetResText(20012).arg(
            modResourceString::GetResText(int16_t(r.field)), stored, QString::number(r.width));
        // The foreign slip from a bank account says why, and what takes the IBAN.
        if (std::string(r.slip) == "foreign payment")
            expected += QStringLiteral("\n\n") +
                        modResourceString::GetResText(21760).arg(QString::number(r.width),
                                                                 QStringLiteral("Veltlane"),
                                                                 QStringLiteral("Konto-Nr."));
        EXPECT_EQ(answers.requests().first().prompt.toStdString(), expected.toStdString())
            << what << " box: " << box->text().toStdString();
        // Once the slip is active again after the message.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box; })) << what;
    }
}

// A German, British or French IBAN is longer than the DTA file's foreign record holds: the
// foreign slip from a bank account refuses it in the user's language, saying why (the record's
// 21 characters, no IBAN payment in a DTA file) and that the postal debit account takes it; the
// same slip from the postal account takes it.
TEST(AccountBoxesTest, AnIBANTheDTAForeignRecordCannotHoldIsRefusedSayingWhatTakesIt) {
    const QString ibans[] = {QStringLiteral("DE89 3704 0044 0532 0130 00"),
                             QStringLiteral("GB29 NWBK 6016 1331 9268 19"),
                             QStringLiteral("FR14 2004 1010 0505 0001 3M02 606")};
    const struct {
        int16_t language;
        const char* postal; // the words naming the postal debit account
    } languages[] = {{modResourceString::LanguageGerman, "Post-Belastungskonto"},
                     {modResourceString::LanguageFrench, "compte postal de débit"},
                     {modResourceString::LanguageItalian, "conto postale di addebito"},
                     {modResourceString::LanguageEnglish, "postal debit account"}};
    for (const auto& l : languages) {
        for (const QString& iban : ibans) {
            for (const bool postalDebit : {false, true}) {
                const std::string what = std::to_string(l.language) + " " + iban.toStdString() +
                                         (postalDebit ? " (postal account)" : " (bank account)");
                SlipSession session(l.language, kZip);
                OpenSlip slip =
                    postalDebit
                        ? bankSlip<ctlAUS>(true, QStringLiteral("80-12345-6"), 1)
                        : bankSlip<ctlAUS>(false, QStringLiteral("CH4700230000123456789"), 3);
                slip.amount = slip.box("txtPAY_Amount");
                set(slip.control, "txtBNK_Name", QStringLiteral("Bank"));
                set(slip.control, "txtBNK_Location", QStringLiteral("London"));
                set(slip.control, "txtCRE_Name", QStringLiteral("Neue Firma"));
                set(slip.control, "txtCRE_Location", QStringLiteral("London"));
                // The postal service to a bank account asks for the payee's country and its
                // currency.
                if (postalDebit) {
                    auto* foreign = static_cast<ctlAUS*>(slip.control);
                    foreign->ChooseService(u'B');
                    foreign->ChooseCountry(iban.left(2));
                    foreign->ChooseCurrency(iban.startsWith(u"GB") ? QStringLiteral("GBP")
                                                                   : QStringLiteral("EUR"));
                }
                slip.type(slip.amount, QStringLiteral("12.50"));
                slip.leaveAmount();
                QLineEdit* account = slip.box("txtCRE_AccountNr");
                ASSERT_NE(account, nullptr);
                slip.type(account, iban);
                slip.leaveAmount();
                auto answers = std::make_unique<ScopedMessageAnswers>();
                const bool valid = slip.control->ValidatePayment();
                const QString prompt =
                    answers->count() ? answers->requests().first().prompt : QString();
                if (postalDebit) {
                    EXPECT_TRUE(valid) << what << ": " << prompt.toStdString();
                    continue;
                }
                EXPECT_FALSE(valid) << what;
                ASSERT_EQ(answers->count(), 1) << what;
                for (const char* word : {"21", "DTA", "IPI", "EZAG", l.postal})
                    EXPECT_TRUE(prompt.contains(QString::fromUtf8(word)))
                        << what << ": " << word << "\n"
                        << prompt.toStdString();
                EXPECT_TRUE(prompt.contains(modCheck::PlainIBAN(iban))) << prompt.toStdString();
                EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == account; }))
                    << what;
                if (&iban != &ibans[2] || (l.language != modResourceString::LanguageGerman &&
                                           l.language != modResourceString::LanguageFrench))
                    continue;
                // The message on the screen: a picture, and its words shown whole.
                answers.reset();
                MQLGlobal::setRealMessageBoxesInTests(true);
                QStringList clipped;
                int shown = 0;
                ShownWindows watch([&](QWidget* window) {
                    auto* box = qobject_cast<QMessageBox*>(window);
                    if (!box)
                        return;
                    ++shown;
                    const QString name = QStringLiteral("foreign-iban-dta-%1.png").arg(l.language);
                    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
                    EXPECT_TRUE(box->grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/") + name));
                    for (QLabel* label : box->findChildren<QLabel*>())
                        if (!label->text().isEmpty() &&
                            (label->width() < label->minimumSizeHint().width() ||
                             label->height() < label->heightForWidth(label->width())))
                            clipped << label->text();
                    QTest::keyClick(box, Qt::Key_Return);
                });
                EXPECT_FALSE(slip.control->ValidatePayment());
                MQLGlobal::setRealMessageBoxesInTests(false);
                EXPECT_EQ(shown, 1) << what;
                EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'\n').toStdString();
            }
        }
    }
}

// The box of an amount holds "0.00" until the user enters one: a click that puts the cursor
// before it, then a paste, gives the amount pasted ("1'234.50", never "1'234.500.00"), on
// every slip.
TEST(AmountBoxesTest, APasteIntoTheDefaultAmountReplacesIt) {
    const struct {
        const char* clipboard;
        const char* saved;
    } cases[] = {{"1'234.50", "1234.50"}, {"1'234", "1234"}};
    for (const SlipKind& kind : kSlips) {
        for (const auto& c : cases) {
            for (const int cursor : {0, 1}) {
                const std::string what = std::string(kind.name) + " \"" + c.clipboard + "\" at " +
                                         std::to_string(cursor);
                SlipSession session(modResourceString::LanguageGerman, kZip);
                OpenSlip slip = kind.open();
                slip.amount->setFocus(Qt::MouseFocusReason);
                QApplication::processEvents();
                // Where the click put the cursor.
                slip.amount->setCursorPosition(cursor);
                QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
                QTest::keySequence(slip.amount, QKeySequence::Paste);
                EXPECT_EQ(slip.amount->text().toStdString(), c.clipboard) << what;
                slip.leaveAmount();
                EXPECT_EQ(validateAndSave(session, slip, what), money(c.saved)) << what;
            }
        }
    }
}

// A click into a currency or country box selects its code, as Tab does: the code typed then
// replaces it ("EUR", never "CHFEUR"), in every language.
TEST(CurrencyBoxesTest, AClickIntoACodeBoxSelectsTheCode) {
    const int16_t languages[] = {modResourceString::LanguageItalian,
                                 modResourceString::LanguageGerman,
                                 modResourceString::LanguageFrench};
    for (const int16_t language : languages) {
        for (const int which : {1, 2}) {
            SlipSession session(language, kZip);
            OpenSlip slip = kSlips[which].open();
            for (const char* name : {"cbosCurrency", "cbosCountry"}) {
                auto* combo = slip.control->findChild<QComboBox*>(QLatin1String(name));
                // The country box is there only where the service asks for it.
                if (!combo || !combo->isVisible() || !combo->isEnabled())
                    continue;
                const std::string what =
                    std::string(kSlips[which].name) + " " + name + " " + std::to_string(language);
                ASSERT_TRUE(combo->isEditable()) << what;
                const QString code = std::string(name) == "cbosCurrency" ? QStringLiteral("CHF")
                                                                         : QStringLiteral("CH");
                combo->setEditText(code);
                slip.leaveAmount();
                QLineEdit* line = combo->lineEdit();
                // Clicked after the code, where the caret would go.
                QTest::mouseClick(line, Qt::LeftButton, {},
                                  QPoint(line->width() - 4, line->height() / 2));
                QApplication::processEvents();
                EXPECT_TRUE(line->hasFocus() || combo->hasFocus()) << what;
                EXPECT_EQ(line->selectedText(), code) << what;
                const QString typed =
                    code.size() == 3 ? QStringLiteral("EUR") : QStringLiteral("DE");
                for (QChar c : typed)
                    typeChar(line, c);
                EXPECT_EQ(combo->currentText(), typed) << what;
            }
        }
    }
}

// A BIC of 11 characters, typed or pasted into the SWIFT box of the German foreign slip, is shown
// from its first letter once the box is left, whole (the box is wide enough for it), and stored
// whole.
TEST(AccountBoxesTest, AnElevenCharacterBICIsShownFromItsStartAndStoredWhole) {
    const char* bics[] = {"COBADEFFXXX", "DEUTDEMMXXX", "UBSWCHZH80A", "BNPAFRPPXXX"};
    for (const char* code : bics) {
        for (const bool pasted : {false, true}) {
            const QString bic = QLatin1String(code);
            const std::string what = std::string(code) + (pasted ? " pasted" : " typed");
            SlipSession session(modResourceString::LanguageGerman, kZip);
            OpenSlip slip = kSlips[2].open();
            auto* foreign = static_cast<ctlAUS*>(slip.control);
            foreign->SetSwift(true);
            set(slip.control, "txtBNK_Name", QString());
            set(slip.control, "txtBNK_Location", QString());
            slip.type(slip.amount, QStringLiteral("12.50"));
            QLineEdit* swift = slip.box("txtBNK_SWIFT");
            ASSERT_NE(swift, nullptr);
            ASSERT_TRUE(swift->isVisible()) << what;
            if (pasted) {
                swift->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                QGuiApplication::clipboard()->setText(bic);
                QTest::keySequence(swift, QKeySequence::Paste);
            } else {
                slip.type(swift, bic);
            }
            EXPECT_EQ(swift->text(), bic) << what;
            slip.leaveAmount();
            QApplication::processEvents();
            // Painted, the box shows the code from its first letter: the cursor, at the start,
            // stands before the second letter; put at the end, it stands after the whole code
            // (nothing scrolled out).
            swift->grab();
            EXPECT_EQ(swift->cursorPosition(), 0) << what;
            EXPECT_LT(swift->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(),
                      swift->fontMetrics().horizontalAdvance(bic.left(1)))
                << what;
            swift->setCursorPosition(int(bic.size()));
            swift->grab();
            EXPECT_GE(swift->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(),
                      swift->fontMetrics().horizontalAdvance(bic))
                << what << ": the code is scrolled in a box " << swift->width() << " wide";
            EXPECT_LE(swift->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(),
                      swift->width())
                << what;
            // The slip as the user sees it, the code left.
            if (bic == QLatin1String("COBADEFFXXX") && !pasted) {
                swift->setCursorPosition(0);
                QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
                EXPECT_TRUE(slip.window()->grab().save(
                    QStringLiteral(QL_SCREENSHOT_DIR "/foreign-swift-de.png")));
            }
            ScopedMessageAnswers answers;
            ASSERT_TRUE(slip.control->ValidatePayment())
                << what << ": " << (answers.count() ? answers.last().prompt.toStdString() : "");
            auto row = session.newPayment(slip.debitorId);
            ASSERT_TRUE(slip.control->SavePayment(row)) << what;
            const long id = session.store(*row);
            EXPECT_EQ(session
                          .value(QStringLiteral("SELECT BNK_SWIFT FROM Banks INNER JOIN Creditors "
                                                "ON CRE_BankId = BNK_Id INNER JOIN Payments ON "
                                                "PAY_CreditorId = CRE_Id WHERE PAY_Id = %1")
                                     .arg(id))
                          .toString(),
                      bic)
                << what;
        }
    }
}
