// After a message refuses what a box holds, the box holds what the user typed, with the caret
// where the user left it (or its text selected, when the user left it so): the next keys go
// where the user means them. Driven as the user works in the entry dialog opened by Add...:
// clicks, real keys and Enter; the message is a real message box, answered with Enter from
// inside its own loop, or answered through the message helper, which runs the same loop.

#include "DemoEntry.h"
#include "MQLGlobal.h"
#include "ctlAUS.h"

#include <QDate>
#include <QMessageBox>

namespace aftermessage {

using namespace demoentry;

const QString Participant = QStringLiteral("01-162-8");
const QString Reference = withCheckDigit(QStringLiteral("00000000000000000001234567"));
const QString RedPostAccount = QStringLiteral("25-7000-6");
const QString TransferIBAN = QStringLiteral("CH6900700110001234567");
const QString ForeignIBAN = QStringLiteral("AT611904300234573201");

QString laterDate() {
    return QDate::currentDate().addDays(40).toString(QStringLiteral("dd.MM.yyyy"));
}

enum class Answer { RealBoxEnter, Helper };

// Whether the stored value is the one meant: a date as the database keeps it, a postal
// account in its nine digits, a number without its group blanks and leading zeros.
bool sameValue(const QString& stored, const QString& meant) {
    const QDate date = QDate::fromString(meant, QStringLiteral("dd.MM.yyyy"));
    if (date.isValid())
        return stored.startsWith(date.toString(Qt::ISODate));
    const auto nineDigits = [](const QString& account) {
        const QStringList parts = account.split(u'-');
        if (parts.size() != 3)
            return account;
        return parts[0].rightJustified(2, u'0') + parts[1].rightJustified(6, u'0') + parts[2];
    };
    if (meant.contains(u'-'))
        return nineDigits(stored) == nineDigits(meant);
    // A reference is kept without its leading zeros.
    const auto plain = [](QString number) {
        number.remove(u' ');
        while (number.startsWith(u'0'))
            number.remove(0, 1);
        return number;
    };
    return plain(stored) == plain(meant);
}

const char* nameOf(Answer a) {
    return a == Answer::RealBoxEnter ? "real message box, Enter" : "message helper";
}

// Answers every message as it opens and keeps its words: the real box with Enter, as the user
// does, or through the message helper.
class Messages {
public:
    explicit Messages(Answer how) {
        if (how == Answer::Helper) {
            m_helper = std::make_unique<ScopedMessageAnswers>();
            return;
        }
        MQLGlobal::setRealMessageBoxesInTests(true);
        m_watch = std::make_unique<ShownWindows>([this](QWidget* window) {
            if (auto* box = qobject_cast<QMessageBox*>(window)) {
                m_words << box->text();
                const QPointer<QWidget> over =
                    box->parentWidget() ? box->parentWidget()->window() : nullptr;
                QTest::keyClick(box, Qt::Key_Return);
                // The window manager makes the window the message was shown over active again.
                if (over)
                    over->activateWindow();
            }
        });
    }
    ~Messages() { MQLGlobal::setRealMessageBoxesInTests(false); }
    QStringList words() const {
        if (!m_helper)
            return m_words;
        QStringList all;
        for (const auto& r : m_helper->requests())
            all << r.prompt;
        return all;
    }

private:
    std::unique_ptr<ScopedMessageAnswers> m_helper;
    std::unique_ptr<ShownWindows> m_watch;
    QStringList m_words;
};

QLineEdit* boxOf(FPayFrame& f, const char* name) {
    auto* box = f.PayEntry()->findChild<QLineEdit*>(QLatin1String(name));
    return box ? box : f.findChild<QLineEdit*>(QLatin1String(name));
}

// What the user types: characters, and Backspace as "\b".
void typeKeys(const QString& keys) {
    for (QChar c : keys) {
        QWidget* at = QApplication::focusWidget();
        if (!at)
            return;
        if (c == u'\b')
            QTest::keyClick(at, Qt::Key_Backspace);
        else
            QTest::keyClicks(at, QString(c));
    }
}

// The dialog active again after the message and the focus in the box, as the user sees it.
bool focusBackIn(FPayFrame& f, QLineEdit* box) {
    return QTest::qWaitFor(
        [&] { return f.isActiveWindow() && QApplication::focusWidget() == box; });
}

// A slip filled but for what the row is about.
struct Slip {
    const char* tag;
    QString debitAccount;
    Fill fill;
};

Slip blue() {
    return {"ESR", PostAccount, [](FPayFrame&, QWidget* s) {
                type(s, "txtCRE_PostAccountNr", Participant);
                type(s, "txtCRE_Name", QStringLiteral("Muster Energie AG"));
                type(s, "txtCRE_Location", QStringLiteral("8001 Zürich"));
                // Typed: a reference the user did not enter is asked about.
                QTest::keyClicks(s->findChild<QLineEdit*>(QStringLiteral("txtPAY_ReferenceNr")),
                                 Reference);
                type(s, "txtPAY_Beneficiary1", QStringLiteral("Hans Muster"));
                type(s, "txtPAY_Beneficiary2", QStringLiteral("8001 Zürich"));
            }};
}

Slip red() {
    return {"ES", PostAccount, [](FPayFrame&, QWidget* s) {
                type(s, "txtCRE_PostAccountNr", RedPostAccount);
                type(s, "txtBNK_Name", QStringLiteral("Wasserversorgung Thalwil"));
                type(s, "txtBNK_Location", QStringLiteral("8800 Thalwil"));
                type(s, "txtPAY_Communication1", QStringLiteral("Wasser 2026"));
            }};
}

Slip bank() {
    return {"BANK", BankAccount, [](FPayFrame&, QWidget* s) {
                type(s, "txtCRE_BankAccountNr", TransferIBAN);
                type(s, "txtCRE_Name", QStringLiteral("Garage Zürichsee AG"));
                type(s, "txtCRE_Location", QStringLiteral("8800 Thalwil"));
                type(s, "txtBNK_ClearingNr", QStringLiteral("700"));
                type(s, "txtPAY_Communication1", QStringLiteral("Service"));
            }};
}

Slip foreignSlip() {
    return {"AUS", BankAccount, [](FPayFrame&, QWidget* s) {
                auto* aus = qobject_cast<ctlAUS*>(s);
                ASSERT_NE(aus, nullptr);
                aus->ChooseCurrency(QStringLiteral("EUR"));
                type(s, "txtCRE_AccountNr", ForeignIBAN);
                type(s, "txtCRE_Name", QStringLiteral("Wien Handel"));
                type(s, "txtCRE_Address1", QStringLiteral("Graben 1"));
                type(s, "txtCRE_Location", QStringLiteral("Wien"));
                type(s, "txtPAY_Communication1", QStringLiteral("Rechnung 4711"));
                aus->SetSwift(true);
                type(s, "txtBNK_SWIFT", QStringLiteral("BKAUATWW"));
                type(s, "txtPAY_Instruction1", QStringLiteral("OUR"));
            }};
}

class TypingAfterAMessage : public ::testing::Test, protected DemoEntry {
protected:
    void SetUp() override { setUp(); }
    void TearDown() override { tearDown(); }

    // Runs the steps in the entry dialog opened by Add... with the slip filled, the dialog
    // active as the user works in it; the dialog is closed afterwards. The id of the payment
    // the steps saved, 0 when none.
    long inSlip(const Slip& slip, const std::function<void(FPayFrame&)>& steps) {
        const long before = lastPaymentId();
        bool ran = false;
        inDialog([&](FPayFrame& f) {
            chooseAccount(f, slip.debitAccount);
            ASSERT_TRUE(f.SetPayType(QLatin1String(slip.tag)));
            QApplication::processEvents();
            slip.fill(f, f.PayEntry());
            f.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
            QApplication::processEvents();
            ran = true;
            steps(f);
            if (f.isVisible()) {
                f.SetDataEntered(false);
                f.cmdCancel()->click();
            }
        });
        window->cmdAdd()->click();
        EXPECT_TRUE(ran) << slip.tag;
        const long id = lastPaymentId();
        return id > before ? id : 0;
    }

    QString stored(const QString& sql) {
        SqliteStatement st(db.Database()->handle(), sql);
        if (!st.step())
            return QString();
        const auto* text = sqlite3_column_text(st.get(), 0);
        return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
    }
};

// The user forgets the amount: the focus in the amount box, which still shows the zero, the
// user clicks OK, reads that the amount is missing, presses Enter, types 25 and presses Enter:
// 25 is shown and stored, on every slip that takes an amount in one box or in francs and cents.
TEST_F(TypingAfterAMessage, AnAmountForgottenAndThenTypedIsStoredAsTyped) {
    struct Row {
        const char* name;
        Slip slip;
        const char* amountBox;
        QString shown; // the box after the 25 typed
        const char* column;
    };
    const QList<Row> rows = {
        {"blue slip", blue(), "txtPAY_AmountCHF", QStringLiteral("25"), "PAY_AmountCHF"},
        {"red slip", red(), "txtPAY_AmountCHF", QStringLiteral("25"), "PAY_AmountCHF"},
        {"bank transfer", bank(), "txtPAY_AmountCHF", QStringLiteral("25"), "PAY_AmountCHF"},
        {"foreign slip in EUR", foreignSlip(), "txtPAY_Amount", QStringLiteral("25"),
         "PAY_AmountFC"},
    };
    QStringList faults;
    for (const Answer how : {Answer::RealBoxEnter, Answer::Helper}) {
        for (const Row& r : rows) {
            const QString row =
                QStringLiteral("%1, %2").arg(QLatin1String(r.name), QLatin1String(nameOf(how)));
            Messages messages(how);
            QString typed;
            const long id = inSlip(r.slip, [&](FPayFrame& f) {
                QLineEdit* amount = boxOf(f, r.amountBox);
                ASSERT_NE(amount, nullptr) << r.amountBox;
                QTest::mouseClick(amount, Qt::LeftButton);
                QApplication::processEvents();
                const QString zero = amount->text();
                QTest::mouseClick(f.cmdOk(), Qt::LeftButton);
                if (messages.words().size() != 1)
                    faults << row + QStringLiteral(": OK brought %1 messages: %2")
                                        .arg(messages.words().size())
                                        .arg(messages.words().join(u'|'));
                if (!focusBackIn(f, amount)) {
                    faults << row + QStringLiteral(": after the message the focus is not back "
                                                   "in the amount box");
                    return;
                }
                if (amount->text() != zero)
                    faults << row + QStringLiteral(": the message changed the box from «%1» to "
                                                   "«%2»")
                                        .arg(zero, amount->text());
                typeKeys(QStringLiteral("25"));
                typed = amount->text();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QApplication::processEvents();
            });
            if (typed != r.shown)
                faults << row + QStringLiteral(": 25 typed shows «%1»").arg(typed);
            if (id == 0) {
                faults << row + QStringLiteral(": nothing stored; messages: %1")
                                    .arg(messages.words().join(u'|'));
                continue;
            }
            const QString amount =
                stored(QStringLiteral("SELECT %1 FROM Payments WHERE PAY_Id = %2")
                           .arg(QLatin1String(r.column))
                           .arg(id));
            if (amount.toDouble() != 25.0)
                faults << row + QStringLiteral(": %1 stored").arg(amount);
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// A number or a date typed wrong is refused in a message; the user presses Enter, corrects the
// last characters where the caret stands (Backspace, then the right ones) and clicks OK:
// the corrected value is what the box holds and what is stored. The box is left by OK, or by a
// click into another box where the box checks itself on leaving.
TEST_F(TypingAfterAMessage, ABoxCorrectedAfterItsMessageTakesTheKeysWhereTheCaretWas) {
    enum class Move { OkButton, ClickAway };
    struct Row {
        const char* name;
        Slip slip;
        const char* box;
        QString wrong;
        QString correction; // "\b" is Backspace
        QString good;
        QList<Move> moves;
        QString sql; // the stored value, %1 the payment
    };
    const QString date = laterDate();
    const QString creditorColumn = QStringLiteral(
        "SELECT %2 FROM Creditors WHERE CRE_Id = (SELECT PAY_CreditorID FROM Payments WHERE "
        "PAY_Id = %1)");
    const QList<Row> rows = {
        {"blue slip participant",
         blue(),
         "txtCRE_PostAccountNr",
         QStringLiteral("01-162-5"),
         QStringLiteral("\b8"),
         Participant,
         {Move::OkButton, Move::ClickAway},
         creditorColumn.arg(QStringLiteral("%1"), QStringLiteral("CRE_PostAccountNr"))},
        {"blue slip reference",
         blue(),
         "txtPAY_ReferenceNr",
         Reference.chopped(1) + u'0',
         QStringLiteral("\b") + Reference.right(1),
         Reference,
         {Move::OkButton, Move::ClickAway},
         QStringLiteral("SELECT PAY_ReferenceNr FROM Payments WHERE PAY_Id = %1")},
        {"red slip postal account",
         red(),
         "txtCRE_PostAccountNr",
         QStringLiteral("25-7000-5"),
         QStringLiteral("\b6"),
         RedPostAccount,
         {Move::OkButton, Move::ClickAway},
         creditorColumn.arg(QStringLiteral("%1"), QStringLiteral("CRE_PostAccountNr"))},
        {"blue slip due date",
         blue(),
         "txtPAYDueDate",
         date.left(6) + QStringLiteral("2020"),
         QStringLiteral("\b\b\b\b") + date.right(4),
         date,
         {Move::OkButton, Move::ClickAway},
         QStringLiteral("SELECT PAY_DueDate FROM Payments WHERE PAY_Id = %1")},
        {"bank transfer account",
         bank(),
         "txtCRE_BankAccountNr",
         TransferIBAN.chopped(1) + u'8',
         QStringLiteral("\b7"),
         TransferIBAN,
         {Move::OkButton},
         creditorColumn.arg(QStringLiteral("%1"), QStringLiteral("CRE_BankAccountNr"))},
        {"foreign slip account",
         foreignSlip(),
         "txtCRE_AccountNr",
         ForeignIBAN.chopped(1) + u'2',
         QStringLiteral("\b1"),
         ForeignIBAN,
         {Move::OkButton},
         creditorColumn.arg(QStringLiteral("%1"), QStringLiteral("CRE_BankAccountNr"))},
    };
    const auto plain = [](QString text) { return text.remove(u' ').remove(u'-').remove(u'.'); };
    QStringList faults;
    for (const Answer how : {Answer::RealBoxEnter, Answer::Helper}) {
        for (const Row& r : rows) {
            for (const Move m : r.moves) {
                const QString row =
                    QStringLiteral("%1, %2, %3")
                        .arg(QLatin1String(r.name),
                             m == Move::OkButton ? QStringLiteral("OK")
                                                 : QStringLiteral("a click into another box"),
                             QLatin1String(nameOf(how)));
                Messages messages(how);
                QString corrected;
                int afterCorrection = -1;
                const long id = inSlip(r.slip, [&](FPayFrame& f) {
                    QLineEdit* box = boxOf(f, r.box);
                    ASSERT_NE(box, nullptr) << r.box;
                    QLineEdit* amount = boxOf(f, "txtPAY_AmountCHF");
                    if (!amount)
                        amount = boxOf(f, "txtPAY_Amount");
                    ASSERT_NE(amount, nullptr);
                    amount->setText(QStringLiteral("25"));
                    // Typed wrong, as a user's typo is.
                    QTest::mouseClick(box, Qt::LeftButton);
                    QApplication::processEvents();
                    box->clear();
                    typeKeys(r.wrong);
                    if (m == Move::OkButton)
                        QTest::mouseClick(f.cmdOk(), Qt::LeftButton);
                    else
                        QTest::mouseClick(f.cbosSortText()->lineEdit(), Qt::LeftButton);
                    // The click on OK leaves the box, whose own check may speak before OK's.
                    if (messages.words().isEmpty() || messages.words().size() > 2)
                        faults << row + QStringLiteral(": %1 messages: %2")
                                            .arg(messages.words().size())
                                            .arg(messages.words().join(u'|'));
                    if (!focusBackIn(f, box)) {
                        faults << row + QStringLiteral(": after the message the focus is not "
                                                       "back in the box");
                        return;
                    }
                    const int asked = int(messages.words().size());
                    typeKeys(r.correction);
                    corrected = box->text();
                    QTest::mouseClick(f.cmdOk(), Qt::LeftButton);
                    QApplication::processEvents();
                    afterCorrection = int(messages.words().size()) - asked;
                });
                if (plain(corrected) != plain(r.good))
                    faults << row +
                                  QStringLiteral(": corrected, the box holds «%1»").arg(corrected);
                if (afterCorrection != 0)
                    faults << row + QStringLiteral(": the corrected entry brought %1 messages: %2")
                                        .arg(afterCorrection)
                                        .arg(messages.words().join(u'|'));
                if (id == 0) {
                    faults << row + QStringLiteral(": nothing stored");
                    continue;
                }
                const QString value = stored(r.sql.arg(id));
                if (!sameValue(value, r.good))
                    faults << row + QStringLiteral(": «%1» stored").arg(value);
            }
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

} // namespace aftermessage
