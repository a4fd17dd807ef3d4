// The amount boxes of every slip with what people type: "12,50" as well as "12.50", thousands
// apostrophes, blanks, letters and a second decimal point. Keys go to the box that has the
// focus, as on screen (the postal slips move on to their cents box at a decimal point); the
// amount is checked as the slip saves it, not only as the box shows it.

#include "SlipSession.h"

#include "../../postal/tests/TestSlipHost.h"
#include "ScopedMessageAnswers.h"
#include "ctlAUS.h"
#include "ctlBAC.h"
#include "ctlBANK.h"
#include "ctlPaybillBlue.h"
#include "ctlPaybillRed.h"
#include "ctlZA.h"
#include "modCheck.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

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
         set(s.control, "txtCRE_AccountNr", QStringLiteral("GB29NWBK60161331926819"));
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
    struct Case {
        const char* text;
        const char* saved;       // in the single amount box
        const char* savedFrancs; // in the francs box of the red and blue slips
    } cases[] = {
        {"12,50", "12.50", nullptr},
        {"1'250,5", "1250.50", nullptr},
        {"1\u2019250.50", "1250.50", nullptr},
        {"1'250", "1250", "1250"},
        {" 75 ", "75", "75"},
        {"12,5,0", nullptr, nullptr},
        {"12.5.0", nullptr, nullptr},
        {"1.250,50", nullptr, nullptr},
        {"12a", nullptr, nullptr},
        {"12 50", nullptr, nullptr},
        {"CHF 12", nullptr, nullptr},
        // Too large to round to the currency's step or to the cent: refused, not a crash.
        // The francs box of the red and blue slips takes nine characters of it.
        {"922337203685477.5807", nullptr, "922337203"},
        {"922337203685477.58", nullptr, "922337203"},
        {"99999999999999999999", nullptr, "999999999"},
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
            // A refused text stays in the box for the user to correct.
            if (!(slip.cents ? c.savedFrancs : c.saved)) {
                EXPECT_EQ(slip.amount->text().toStdString(), c.text) << what;
            }
            EXPECT_EQ(validateAndSave(session, slip, what),
                      money(slip.cents ? c.savedFrancs : c.saved))
                << what;
        }
    }
}

// The limits of a payment hold on every slip, whether the amount is typed key by key or pasted:
// an amount that reaches the limit of its currency is refused with the limit's message; what a
// box cannot take whole (the francs boxes of nine digits) is saved as the boxes show it.
TEST(AmountBoxesTest, AmountsFromTheLimitOnAreRefusedOnEverySlip) {
    struct Case {
        const char* text;
        bool typed;
    } cases[] = {
        {"999999999,95", true},   {"999999999.95", false},   {"1000000000", false},
        {"1000000000", true},     {"5000000000", true},      {"5000000000", false},
        {"99999999999,99", true}, {"99999999999.99", false}, {"100000000000", false},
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
            ScopedMessageAnswers answers;
            const bool valid = slip.control->ValidatePayment();
            if (modCheck::AmountBeyondLimit(currency, *shown)) {
                EXPECT_FALSE(valid) << what;
                EXPECT_EQ(answers.count(), 1) << what;
                if (answers.count() != 1)
                    continue;
                EXPECT_EQ(
                    answers.requests().first().prompt.toStdString(),
                    modResourceString::GetResText(currency == QLatin1String("CHF") ? 1720 : 1731)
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
