// The postal contract windows on a fixture: a contract made or changed, and the accounts that
// move between a contract and the client's placeholder of its type. Screenshots of the
// plug-in's three windows in German and French.
#include "Corvexa.h"
#include "FContract.h"
#include "FContractAccount.h"
#include "FTransmit.h"
#include "ModalScript.h"
#include "ScopedMessageAnswers.h"
#include "TestDatabase.h"
#include "clsDatabase.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <sqlite3.h>

using citronia::FContract;
using citronia::FContractAccount;

namespace {

// Fixture for tests that drive the contract windows through the plug-in. Data is prepared and
// checked over separate SQLite connections (sql and rows), while the windows work through the
// session of db, so an expectation on rows() sees what really reached the database file and not
// what a window still holds.
class ContractDialogs : public ::testing::Test {
protected:
    // The rows and the trigger are written before db opens the file, and the plug-in is
    // initialised last because it takes the session of the opened database. A failed ASSERT here
    // ends SetUp, and GoogleTest then skips the test body.
    void SetUp() override {
        // Client 1: contract 1 (LIGHT) holds accounts 1 and 5; contract 11 (LIGHT) holds 6;
        // the PROFESSIONAL placeholder holds 7; client 2's placeholder of LIGHT holds 8.
        // Every change of an account's contract is counted by a trigger.
        sql("UPDATE Contracts SET CON_Institute='CALVENSTROM' WHERE CON_Id IN (1, 2);"
            "INSERT INTO Contracts (CON_Id, CON_ClientId, CON_ContractNr, CON_Institute, CON_Type,"
            " CON_Description) VALUES (11, 1, '777777', 'CALVENSTROM', 'LIGHT', 'Other'),"
            " (12, 1, 'CALVENSTROM_PROFESSIONAL', 'CALVENSTROM', 'PROFESSIONAL', NULL),"
            " (13, 2, 'CALVENSTROM_LIGHT', 'CALVENSTROM', 'LIGHT', NULL);"
            "INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, DEB_AccountNr,"
            " DEB_Description1, DEB_CurrencyCode) VALUES"
            " (5, 1, 1, '80-5555-5', 'Lohnkonto', 'CHF'), (6, 1, 11, '80-6666-6', 'Other', 'CHF'),"
            " (7, 1, 12, '80-7777-7', 'Business', 'CHF'), (8, 2, 13, '80-8888-8', 'Fremd', 'CHF');"
            "CREATE TABLE DebitorWrites (DW_DebId LONG);"
            "CREATE TRIGGER DebitorWritten AFTER UPDATE OF DEB_ContractId ON Debitors BEGIN"
            " INSERT INTO DebitorWrites VALUES (NEW.DEB_Id); END;");
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true)) << db.LastError();
        // The second argument is the language. 9 gives the English texts the tests compare with,
        // such as the window title in the first test.
        plugin.Initialize(db.Session(), 9, 1, 1, true, testDb.home().path());
    }

    // Runs one or more statements separated by semicolons on a connection of its own, which is
    // closed at once so that no lock is left for the plug-in's session. EXPECT is used instead of
    // ASSERT so that the error text is still freed and the connection closed after a failure.
    void sql(const QByteArray& statement) {
        sqlite3* c = testDb.openConnection();
        char* error = nullptr;
        const int rc = sqlite3_exec(c, statement.constData(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(c);
    }
    // Returns one string per row with the columns joined by "|", for example "1|LIGHT". SQL NULL
    // and an empty text both come out as an empty column, and a query that cannot be prepared
    // gives an empty list just like one without rows.
    QStringList rows(const QByteArray& query) {
        sqlite3* c = testDb.openConnection();
        sqlite3_stmt* st = nullptr;
        QStringList out;
        if (sqlite3_prepare_v2(c, query.constData(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                QStringList cols;
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                    cols << QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
                out << cols.join(u'|');
            }
        }
        // The statement is finalized first, because sqlite3_close refuses to close a connection
        // that still has an open statement.
        sqlite3_finalize(st);
        sqlite3_close(c);
        return out;
    }
    // Gives the grid as "account=tick" in row order, with the account from column 1 and the Yes or
    // No from column 0, for example "80-5555-5=Yes". Comparing the whole list therefore also
    // checks the order of the rows and that no further account is listed.
    static QStringList grid(const FContractAccount& w) {
        QStringList out;
        for (int r = 0; r < w.grdsAccounts->rowCount(); ++r)
            out << w.grdsAccounts->item(r, 1)->text() + u'=' + w.grdsAccounts->item(r, 0)->text();
        return out;
    }
    // Flips the tick of one account the way a user does, by selecting its row and pressing
    // Attribute. An account that is not in the grid changes nothing, so callers compare the grid
    // or the database afterwards.
    static void toggle(FContractAccount& w, const QString& account) {
        for (int r = 0; r < w.grdsAccounts->rowCount(); ++r)
            if (w.grdsAccounts->item(r, 1)->text() == account) {
                // The button acts on exactly one selected row, so a selection left from before has
                // to go first.
                w.grdsAccounts->clearSelection();
                w.grdsAccounts->selectRow(r);
                w.cmdAttribute->click();
            }
    }

    // Declared first and so destroyed last: the database and the plug-in that use its file and
    // home folder are gone before it is.
    TestDatabase testDb{TestDatabase::basicFixture()};
    clsDatabase db;
    citronia::Corvexa plugin;
};

} // namespace

// Two rounds on the same contract. The first unticks account 5 and has the placeholder made, the
// second starts from that result and ticks the account again, so the second round depends on what
// the first one wrote.
TEST_F(ContractDialogs, UntickMovesToTheNewPlaceholderAndTickMovesBack) {
    QStringList shown;
    {
        // The script has to exist before EditAccount is called, because that call shows the window
        // modally and returns only when the step has closed it. The surrounding braces end the
        // script, so it cannot react to the window of the next round.
        ModalScript<FContractAccount> script({[&](FContractAccount& w) {
            shown = grid(w);
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Contract: 123456 (E-Banking Post)"));
            toggle(w, QStringLiteral("80-5555-5"));
            w.cmdOk->click();
        }});
        // EditAccount returns 1 when the window was left with OK and 2 when it was cancelled.
        EXPECT_EQ(plugin.EditAccount(1), 1);
    }
    // Accounts of another contract, of the other type's placeholder or of another client are
    // not listed.
    EXPECT_EQ(shown, (QStringList{"80-12345-6=Yes", "80-5555-5=Yes"}));
    // SetUp gives client 1 no LIGHT placeholder, only client 2 has one (id 13). A row found here
    // was therefore made by the OK above, and the client in the condition keeps row 13 out.
    const QStringList placeholder =
        rows("SELECT CON_Id, CON_ClientId, CON_Institute, CON_Type FROM Contracts WHERE "
             "CON_ContractNr='CALVENSTROM_LIGHT' AND CON_ClientId=1");
    // ASSERT, because first() below must not be called on an empty list.
    ASSERT_EQ(placeholder.size(), 1);
    const QString placeholderId = placeholder.first().section(u'|', 0, 0);
    // The id is cut off because it is not known beforehand: "14|1|X|LIGHT" would become
    // "1|X|LIGHT".
    EXPECT_EQ(placeholder.first().section(u'|', 1), QStringLiteral("1|CALVENSTROM|LIGHT"));
    EXPECT_EQ(rows("SELECT DEB_ContractId FROM Debitors WHERE DEB_Id=5"),
              QStringList{placeholderId});
    // An UPDATE OF trigger fires whenever the column is set, even to the value it already has. A
    // needless write of account 1 would therefore show up here as a second row.
    EXPECT_EQ(rows("SELECT DW_DebId FROM DebitorWrites"), QStringList{"5"}); // 1 not written

    // Again: the placeholder's account is offered unticked; ticking brings it back, and no
    // second placeholder is made.
    sql("DELETE FROM DebitorWrites");
    {
        ModalScript<FContractAccount> script({[&](FContractAccount& w) {
            shown = grid(w);
            toggle(w, QStringLiteral("80-5555-5"));
            w.cmdOk->click();
        }});
        EXPECT_EQ(plugin.EditAccount(1), 1);
    }
    // Account 5 now belongs to the placeholder and is still listed, as "No". The window thus
    // offers the accounts of the contract and those of the client's placeholder of the same type.
    EXPECT_EQ(shown, (QStringList{"80-12345-6=Yes", "80-5555-5=No"}));
    EXPECT_EQ(rows("SELECT DEB_ContractId FROM Debitors WHERE DEB_Id=5"), QStringList{"1"});
    EXPECT_EQ(rows("SELECT DW_DebId FROM DebitorWrites"), QStringList{"5"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Contracts WHERE CON_ContractNr='CALVENSTROM_LIGHT' AND "
                   "CON_ClientId=1"),
              QStringList{"1"});
}

// Ticks are changed in the grid only and reach the database with OK, which is why Cancel after a
// real change must leave DebitorWrites empty.
TEST_F(ContractDialogs, AttributeNeedsExactlyOneRowAndCancelWritesNothing) {
    {
        ModalScript<FContractAccount> script({[&](FContractAccount& w) {
            // Contract 1 has two accounts, so selecting all gives two rows, the smallest number
            // that is too many for Attribute.
            w.grdsAccounts->selectAll();
            w.cmdAttribute->click(); // two rows: nothing
            EXPECT_EQ(grid(w), (QStringList{"80-12345-6=Yes", "80-5555-5=Yes"}));
            w.grdsAccounts->clearSelection();
            w.cmdAttribute->click(); // none: nothing
            EXPECT_EQ(grid(w), (QStringList{"80-12345-6=Yes", "80-5555-5=Yes"}));
            toggle(w, QStringLiteral("80-12345-6"));
            EXPECT_EQ(grid(w), (QStringList{"80-12345-6=No", "80-5555-5=Yes"}));
            w.cmdCancel->click();
        }});
        EXPECT_EQ(plugin.EditAccount(1), 2);
    }
    EXPECT_TRUE(rows("SELECT DW_DebId FROM DebitorWrites").isEmpty());
    // A contract without accounts: OK and Attribute are off.
    {
        ModalScript<FContractAccount> script({[&](FContractAccount& w) {
            EXPECT_FALSE(w.cmdOk->isEnabled());
            EXPECT_FALSE(w.cmdAttribute->isEnabled());
            w.cmdCancel->click();
        }});
        // Moves the only account of contract 11 away. Client 1 has no LIGHT placeholder in this
        // test either, so the window has nothing to list. The update fires the trigger itself, so
        // it has to come after the check that DebitorWrites is empty.
        sql("UPDATE Debitors SET DEB_ContractId=1 WHERE DEB_Id=6");
        EXPECT_EQ(plugin.EditAccount(11), 2);
    }
}

// The id is passed by reference: 0 asks for a new contract and comes back with the number given to
// it, while another id opens that contract and stays as it is.
TEST_F(ContractDialogs, ContractWindowMakesAndChangesContracts) {
    ScopedMessageAnswers boxes;
    qint32 id = 0;
    {
        ModalScript<FContract> script({[&](FContract& w) {
            EXPECT_TRUE(w.optContractType[0]->isChecked());
            // Blanks alone count as no number, yet the number is stored as typed: " 42" below
            // keeps its leading blank in the database.
            w.txtContractNr->setText(QStringLiteral("   "));
            w.cmdOK->click(); // refused, the window stays
            EXPECT_TRUE(w.isVisible());
            w.txtContractNr->setText(QStringLiteral(" 42"));
            w.txtDescription->setText(QStringLiteral("Neu"));
            w.optContractType[1]->setChecked(true);
            w.cmdOK->click();
        }});
        EXPECT_EQ(plugin.EditContract(id), 1);
    }
    // Exactly one box, from the first OK. The second OK with a filled field must not raise another
    // one.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("Field 'Contract' mandatory"));
    // The mask keeps the part of the style that names the icon.
    EXPECT_EQ(boxes.last().style & 0xF0, 16);
    // 13 is the highest id SetUp inserts, so a larger one shows that a new row was made. ASSERT,
    // because the query below is built with this id.
    ASSERT_GT(id, 13);
    EXPECT_EQ(rows("SELECT CON_ClientId, CON_ContractNr, CON_Institute, CON_Type, "
                   "CON_Description FROM Contracts WHERE CON_Id=" +
                   QByteArray::number(id)),
              QStringList{"1| 42|CALVENSTROM|PROFESSIONAL|Neu"});

    // A type that is neither opens as business and is saved so; Cancel keeps the id.
    sql("UPDATE Contracts SET CON_Type='ODD' WHERE CON_Id=11");
    qint32 edit = 11;
    {
        ModalScript<FContract> script({[&](FContract& w) {
            EXPECT_TRUE(w.optContractType[1]->isChecked());
            EXPECT_EQ(w.txtContractNr->text(), QStringLiteral("777777"));
            // OK without any change still writes the type that the window shows, so 'ODD' is
            // replaced by PROFESSIONAL.
            w.cmdOK->click();
        }});
        EXPECT_EQ(plugin.EditContract(edit), 1);
    }
    EXPECT_EQ(edit, 11);
    EXPECT_EQ(rows("SELECT CON_Type FROM Contracts WHERE CON_Id=11"), QStringList{"PROFESSIONAL"});
    {
        ModalScript<FContract> script({[&](FContract& w) { w.cmdCancel->click(); }});
        qint32 untouched = 11;
        EXPECT_EQ(plugin.EditContract(untouched), 2);
        EXPECT_EQ(untouched, 11);
    }
}

// Each window is left with Cancel, so nothing is stored and the second language starts from the
// same data as the first.
TEST_F(ContractDialogs, ScreenshotsInGermanAndFrench) {
    // QWidget::grab().save() does not create folders and would fail without this one.
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    for (const auto& [language, code] : {std::pair<qint16, const char*>{7, "de"}, {12, "fr"}}) {
        plugin.setLanguageId(language);
        // Called from inside a step, while the window is open. The file name is made of the
        // window's name and the language code, for example "citronia_FContract_de.png".
        auto save = [code](QWidget& w, const char* name) {
            EXPECT_TRUE(w.grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/%1_%2.png")
                                          .arg(QLatin1String(name), QLatin1String(code))));
        };
        {
            ModalScript<FContract> script({[&](FContract& w) {
                save(w, "citronia_FContract");
                w.cmdCancel->click();
            }});
            qint32 id = 1;
            plugin.EditContract(id);
        }
        {
            ModalScript<FContractAccount> script({[&](FContractAccount& w) {
                // One account is unticked first so that the picture shows both a Yes and a No.
                toggle(w, QStringLiteral("80-5555-5"));
                save(w, "citronia_FContractAccount");
                w.cmdCancel->click();
            }});
            plugin.EditAccount(1);
        }
        // Type 1 is the business form of the login window and 0 the private one. The window is
        // made and executed directly here, without an order being transmitted.
        for (const qint32 type : {1, 0}) {
            citronia::FTransmit w(plugin);
            ModalScript<citronia::FTransmit> script({[&](citronia::FTransmit& t) {
                t.txtPassword->setText(QStringLiteral("secret"));
                save(t, type ? "citronia_FTransmit_business" : "citronia_FTransmit_private");
                t.cmdCancel->click();
            }});
            QString user = QStringLiteral("hans.muster"), pw, strl;
            qint32 processing = 0, advice = 2, order = 2, payment = 2;
            bool keep = true;
            EXPECT_EQ(w.Execute(QStringLiteral("123456"),
                                QStringLiteral("/home/muster/Quillora/PAY01.EZA"),
                                QStringLiteral("PAY01"), type, user, pw, strl, processing, advice,
                                order, payment, keep, QString(), 0),
                      2);
        }
    }
}

// Runs the login window alone with a plug-in that has a language but no database session. The
// confirmations use 1 for chosen and 2 for not chosen, go in as presets and come back through the
// same variables.
TEST(CitroniaTransmitWindow, ConfirmationsAndTheChecks) {
    TestDatabase testDb;
    citronia::Corvexa plugin;
    plugin.setLanguageId(9);
    struct Case {
        qint32 type;
        qint32 advice, order, payment; // passed in
        const char* user;
        const char* strl;
        qint32 result;
        // A text here means that OK is refused with this box. The window then stays open, the step
        // cancels it and the result is 2.
        const char* box; // the check's text, or ""
        qint32 outAdvice, outOrder, outPayment;
    };
    // In the business rows a payments confirmation of 1 survives only where advice and order are
    // both 2, as in the second row. In the two refused rows the last three numbers are
    // placeholders that are not compared.
    const Case cases[] = {
        // Confirming the order disables the payments confirmation: it comes back as 2.
        {1, 1, 2, 1, "u", "1", 1, "", 1, 2, 2},
        {1, 2, 2, 1, "u", "1", 1, "", 2, 2, 1},
        {1, 2, 1, 1, "u", "1", 1, "", 2, 1, 2},
        {0, 1, 1, 1, "", "1", 1, "", 2, 2, 2}, // private: no user id, not preset
        {1, 2, 2, 2, "", "1", 2, "Field User idenfication is mandatory", 0, 0, 0},
        {1, 2, 2, 2, "u", " ", 2, "Field control line-out sheet number mandatory", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << c.advice << c.order << c.payment << c.user);
        ScopedMessageAnswers boxes;
        citronia::FTransmit w(plugin);
        ModalScript<citronia::FTransmit> script({[&](citronia::FTransmit& t) {
            // The type decides which fields exist for the user: the user id and the confirmations
            // are shown for business contracts and hidden for private ones.
            EXPECT_EQ(t.txtUserId->isVisibleTo(&t), c.type == 1);
            EXPECT_EQ(t.fraAdvice->isVisibleTo(&t), c.type == 1);
            t.txtUserId->setText(QString::fromLatin1(c.user));
            t.txtPassword->setText(QStringLiteral("pw"));
            t.txtControlLineOutNr->setText(QString::fromLatin1(c.strl));
            t.cmdOK->click();
            // A refused OK leaves the window open, and without this Cancel Execute would not
            // return.
            if (t.isVisible())
                t.cmdCancel->click();
        }});
        QString user, pw, strl;
        qint32 processing = 1, advice = c.advice, order = c.order, payment = c.payment;
        bool keep = false;
        EXPECT_EQ(w.Execute(QStringLiteral("123456"), QStringLiteral("f"), QStringLiteral("a"),
                            c.type, user, pw, strl, processing, advice, order, payment, keep,
                            QString(), 0),
                  c.result);
        if (*c.box) {
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.last().prompt, QString::fromLatin1(c.box));
            // After a refusal the returned values are not part of what is checked.
            continue;
        }
        EXPECT_EQ(boxes.count(), 0);
        // Not touched by the step, so the value passed in has to come back.
        EXPECT_EQ(processing, 1);
        EXPECT_EQ(advice, c.outAdvice);
        EXPECT_EQ(order, c.outOrder);
        EXPECT_EQ(payment, c.outPayment);
        EXPECT_EQ(pw, QStringLiteral("pw"));
    }
}
