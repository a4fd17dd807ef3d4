// The box rule: what a window's text box may hold is what an order file carries, digits only
// where a number stands, never more than its column; the one quoting helper carries every
// character a box can hold; an exception a handler lets out is stopped by the application.
#include "BoxRule.h"
#include "BoxGuard.h"
#include "FileText.h"
#include "JetRecordset.h"
#include "QuilloraApplication.h"
#include "ScopedMessageAnswers.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modCheck.h"
#include "modGlobal.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const QString kSoftHyphen = QString(QChar(0x00AD));
const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600

TEST(BoxRuleCharacters, OnlyWhatAnOrderFileCarries) {
    struct Case {
        QString text;
        qsizetype bad;
    } cases[] = {
        {QString::fromUtf8("Garage Zürich"), -1},
        {QString::fromUtf8("Crème brûlée € ’ „ Œ ß"), -1}, // Windows-1252 has them all
        {QString::fromUtf8("Garage Zürich") + kSoftHyphen + "see", 13},
        {QString("ab") + QChar(0) + "c", 2},
        {"a\tb", 1},
        {"a\r\nb", 1},
        {"ab" + QString(QChar(0x0085)), 2}, // C1 control
        {"ab" + QString(QChar(0x0081)), 2}, // undefined in Windows-1252
        {"ab" + QString(QChar(0x007F)), 2}, // DEL
        {"x" + kEmoji, 1},                  // outside the code page
        {QString::fromUtf8("Győr"), 2},     // a letter Windows-1252 has not
        {QString::fromUtf8("Москва"), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileText::FindUncarriedCharacter(c.text), c.bad) << c.text.toStdString();
        const BoxRule::Finding f = BoxRule::Check(c.text, {});
        EXPECT_EQ(f.fault, c.bad < 0 ? BoxRule::Fault::None : BoxRule::Fault::Character)
            << c.text.toStdString();
        EXPECT_EQ(f.position, c.bad) << c.text.toStdString();
    }
}

TEST(BoxRuleCheck, NumbersReferencesAccountsAndLengths) {
    using BoxRule::Fault;
    using BoxRule::Kind;
    const BoxRule::Spec clearing{Kind::Digits, 15, 15};
    const BoxRule::Spec reference{Kind::DigitGroups, 0, 0};
    const BoxRule::Spec postAccount{Kind::Account, 11, 43};
    const BoxRule::Spec name{Kind::Text, 35, 35};
    struct Case {
        QString text;
        BoxRule::Spec spec;
        Fault fault;
        qsizetype position;
        int limit;
    } cases[] = {
        {"4711", clearing, Fault::None, -1, 0},
        {" 4711 ", clearing, Fault::None, -1, 0},
        {"", clearing, Fault::None, -1, 0},
        {"7O0", clearing, Fault::NotDigit, 1, 0},
        {"47I1", clearing, Fault::NotDigit, 2, 0},
        {QString::fromUtf8("４７１１"), clearing, Fault::NotDigit, 0, 0}, // full width
        {QString::fromUtf8("٤٧١١"), clearing, Fault::NotDigit, 0, 0},     // Arabic-Indic
        {"-4711", clearing, Fault::NotDigit, 0, 0},
        {"47 11", clearing, Fault::NotDigit, 2, 0},
        {"4711" + QString(QChar(0)), clearing, Fault::NotDigit, 4, 0},
        {"1234567890123456", clearing, Fault::TooLong, -1, 15},
        {"47O1", reference, Fault::NotDigit, 2, 0},
        {"47+11", reference, Fault::NotDigit, 2, 0},
        {"4711-", reference, Fault::NotDigit, 4, 0},
        {QString::fromUtf8("４７１１"), reference, Fault::NotDigit, 0, 0},
        {"21 00000 00003 13947 14300 09017", reference, Fault::None, -1, 0},
        {"01-12345-6", postAccount, Fault::None, -1, 0},
        {"CH93 0076 2011 6238 5295 7", postAccount, Fault::TooLong, -1, 11},
        {"CH930076201162385295", postAccount, Fault::TooLong, -1, 11},
        {QString(35, u'x'), name, Fault::None, -1, 0},
        {QString(300, u'x'), name, Fault::TooLong, -1, 35},
    };
    for (const Case& c : cases) {
        const BoxRule::Finding f = BoxRule::Check(c.text, c.spec);
        EXPECT_EQ(f.fault, c.fault) << c.text.toStdString();
        EXPECT_EQ(f.position, c.position) << c.text.toStdString();
        EXPECT_EQ(f.limit, c.limit) << c.text.toStdString();
    }
}

TEST(BoxRuleBinding, ColumnKindAndWidthFromTheSchema) {
    EXPECT_EQ(BoxRule::ColumnWidth("CRE_PostAccountNr"), 11);
    EXPECT_EQ(BoxRule::ColumnWidth("CRE_BankAccountNr"), 35);
    EXPECT_EQ(BoxRule::ColumnWidth("PAY_Communication1"), 35);
    EXPECT_EQ(BoxRule::ColumnWidth("NoSuch_Column"), 0);
    EXPECT_EQ(BoxRule::ColumnOfBoxName("txtCRE_PostAccountNr"), "CRE_PostAccountNr");
    EXPECT_EQ(BoxRule::ColumnOfBoxName("cbosBOK_Text"), "BOK_Text");
    EXPECT_EQ(BoxRule::ColumnOfBoxName("txtAmountCents"), QString());
    EXPECT_EQ(BoxRule::KindOfColumn("BNK_ClearingNr"), BoxRule::Kind::Digits);
    EXPECT_EQ(BoxRule::KindOfColumn("PAY_ReferenceNr"), BoxRule::Kind::DigitGroups);
    EXPECT_EQ(BoxRule::KindOfColumn("CRE_PostAccountNr"), BoxRule::Kind::Account);
    EXPECT_EQ(BoxRule::KindOfColumn("CRE_Name"), BoxRule::Kind::Text);

    // A box longer than its column holds what the column holds; a box bound by a property to
    // another column holds what that one holds.
    QWidget window;
    BoxGuard::Guard(&window);
    auto* box = new QLineEdit(&window);
    box->setObjectName("txtCRE_AccountNr");
    box->setMaxLength(43);
    EXPECT_EQ(BoxGuard::SpecOf(box).columnWidth, 0);
    box->setProperty(BoxGuard::ColumnProperty, "CRE_PostAccountNr");
    EXPECT_EQ(BoxGuard::SpecOf(box).columnWidth, 11);
    EXPECT_EQ(BoxGuard::SpecOf(box).kind, BoxRule::Kind::Account);
    EXPECT_FALSE(BoxGuard::Refusal(box, "CH93 0076 2011 6238 5295 7").isEmpty());
    EXPECT_TRUE(BoxGuard::Refusal(box, "01-12345-6").isEmpty());
}

// What a user pastes, types or drops into a box of a guarded window is refused in words before
// the box (or any handler of the window) sees it; nothing is cut to the box's length.
TEST(BoxGuardEntry, RefusedInWordsBeforeTheBoxTakesIt) {
    QWidget window;
    BoxGuard::Guard(&window);
    auto* box = new QLineEdit(&window);
    box->setObjectName("txtCRE_Name");
    box->setMaxLength(35);
    auto* clearing = new QLineEdit(&window);
    clearing->setObjectName("txtBNK_ClearingNr");
    clearing->setMaxLength(15);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QStringList seen;
    QObject::connect(box, &QLineEdit::textChanged, [&](const QString& t) { seen << t; });

    const QString name = QString::fromUtf8("Garage Zürich");
    for (const QString& paste :
         {name + kSoftHyphen + "see", QString("a") + QChar(0) + "b", QString("a\tb"),
          QString("a\r\nb"), QString("a") + QChar(0x0085), kEmoji, QString(300, u'x')}) {
        box->setText(name);
        seen.clear();
        QGuiApplication::clipboard()->setText(paste);
        ScopedMessageAnswers answers;
        box->setFocus();
        QTest::keySequence(box, QKeySequence::Paste);
        ASSERT_EQ(answers.count(), 1) << paste.toStdString();
        EXPECT_TRUE(answers.last().prompt.contains(BoxGuard::BoxName(box)))
            << answers.last().prompt.toStdString();
        EXPECT_EQ(box->text(), name);
        EXPECT_TRUE(seen.isEmpty()) << "a handler saw the refused text";
    }
    // A number box: a pasted letter is refused in words; a typed one is left to the box's own
    // key filter and refused when the window stores the box.
    clearing->setFocus();
    ScopedMessageAnswers answers;
    QGuiApplication::clipboard()->setText("7O0");
    QTest::keySequence(clearing, QKeySequence::Paste);
    EXPECT_EQ(clearing->text(), QString());
    EXPECT_EQ(answers.count(), 1);
    QTest::keyClicks(clearing, "7O0");
    EXPECT_EQ(clearing->text(), "7O0");
    EXPECT_EQ(answers.count(), 1);
    EXPECT_FALSE(BoxGuard::WindowPasses(&window));
    EXPECT_EQ(answers.count(), 2);
    EXPECT_TRUE(answers.last().prompt.contains("«O»")) << answers.last().prompt.toStdString();
    clearing->setText("4711");
    // A paste that fits is taken as it is.
    box->clear();
    box->setFocus();
    QGuiApplication::clipboard()->setText(name);
    QTest::keySequence(box, QKeySequence::Paste);
    EXPECT_EQ(box->text(), name);
    EXPECT_EQ(answers.count(), 2);

    // The box's context menu pastes by the same rule.
    QGuiApplication::clipboard()->setText(name + kSoftHyphen);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2),
                                box->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(box, &menuEvent);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().contains(
                QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)))
            paste = action;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    EXPECT_EQ(box->text(), name);
    EXPECT_EQ(answers.count(), 3);
    EXPECT_TRUE(answers.last().prompt.contains(BoxGuard::BoxName(box)));

    // What code put into a box is refused when the window stores it, naming the box.
    box->setText(name + kSoftHyphen);
    EXPECT_FALSE(BoxGuard::WindowPasses(&window));
    EXPECT_EQ(answers.count(), 4);
    EXPECT_TRUE(answers.last().prompt.contains("U+00AD")) << answers.last().prompt.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), box);
    box->setText(name);
    EXPECT_TRUE(BoxGuard::WindowPasses(&window));
}

// A guarded window's boxes that hold no stored text (a password, a path, a search criterion) keep
// what the user pastes: the rule is the order files', not theirs. The box a window leaves out and
// a password box take a soft hyphen and a tab without a word, and storing the window passes.
TEST(BoxGuardEntry, PasswordsPathsAndSearchCriteriaAreLeftOut) {
    QWidget window;
    BoxGuard::Guard(&window);
    auto* name = new QLineEdit(&window);
    name->setObjectName("txtCRE_Name");
    auto* password = new QLineEdit(&window);
    password->setObjectName("txtPassword");
    password->setEchoMode(QLineEdit::Password);
    auto* pathRow = new QWidget(&window);
    auto* path = new QLineEdit(pathRow);
    path->setObjectName("txtDTAPath");
    BoxGuard::Leave(pathRow);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QString odd = QString("a") + kSoftHyphen + "\tb";
    ScopedMessageAnswers answers;
    for (QLineEdit* box : {password, path}) {
        box->setFocus();
        QGuiApplication::clipboard()->setText(odd);
        QTest::keySequence(box, QKeySequence::Paste);
        EXPECT_EQ(box->text(), odd) << box->objectName().toStdString();
        EXPECT_FALSE(BoxGuard::IsGuarded(box)) << box->objectName().toStdString();
    }
    EXPECT_EQ(answers.count(), 0);
    EXPECT_TRUE(BoxGuard::WindowPasses(&window));
    // The window's own boxes stay under the rule.
    EXPECT_TRUE(BoxGuard::IsGuarded(name));
    name->setFocus();
    QTest::keySequence(name, QKeySequence::Paste);
    EXPECT_EQ(name->text(), QString());
    EXPECT_EQ(answers.count(), 1);
}

TEST(SqlQuotingControls, EqualsCarriesEveryCharacter) {
    using modCheck::SqlEquals;
    EXPECT_EQ(SqlEquals("CRE_BankAccountNr", QString("ab") + QChar(0) + "c"),
              "CRE_BankAccountNr = 'ab' & Chr(0) & 'c'");
    EXPECT_EQ(SqlEquals("F", QString(QChar(0))), "F = '' & Chr(0) & ''");
    EXPECT_EQ(SqlEquals("F", "O'B\tx"), "F = 'O''B' & Chr(9) & 'x'");
    EXPECT_EQ(SqlEquals("F", "Zürich"), "F = 'Zürich'");

    TestDatabase testDb;
    clsDatabase db;
    ASSERT_TRUE(
        db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(), true, false));
    ASSERT_TRUE(db.OpenDatabase(true, false, true)) << db.LastError();
    std::shared_ptr<JetRecordset> rs;
    ASSERT_TRUE(db.OpenRecordset(rs, "SELECT CRY_Code FROM Currencies", 2));
    for (const QString& value :
         {QString("CH") + QChar(0) + "F", QString("CHF") + QChar(0), QString("CH\tF"),
          QString("CHF\r\n"), QString("CHF") + QChar(0x0085), QString("CHF") + kEmoji}) {
        EXPECT_NO_THROW(rs->FindFirst(SqlEquals("CRY_Code", value))) << value.toStdString();
        EXPECT_TRUE(rs->NoMatch()) << value.toStdString();
    }
    rs->FindFirst(SqlEquals("CRY_Code", "CHF"));
    EXPECT_FALSE(rs->NoMatch());
    // A pattern built by the same helper (the place and search boxes' lookups).
    for (const QString& typed : {QString("C") + QChar(0), QString("C\t"), QString("CH")}) {
        rs->MoveFirst();
        EXPECT_NO_THROW(rs->FindFirst("CRY_Code LIKE '" + modCheck::QuoteSql(typed) + "*'"))
            << typed.toStdString();
        EXPECT_EQ(rs->NoMatch(), typed != "CH") << typed.toStdString();
    }
    rs->Close();
}

// The program's application object stops an exception an event handler lets out and reports
// it through the message helper; the program goes on.
TEST(HandlerFailure, StoppedByTheApplicationAndReportedInWords) {
    ASSERT_NE(qobject_cast<QuilloraApplication*>(qApp), nullptr);
    QPushButton button("go");
    button.show();
    QObject::connect(&button, &QPushButton::clicked,
                     [] { throw std::runtime_error("no such row"); });
    const int before = QuilloraApplication::StoppedFailures();
    ScopedMessageAnswers answers;
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(QuilloraApplication::StoppedFailures(), before + 1);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().prompt.contains("no such row"))
        << answers.last().prompt.toStdString();
    // The button still works.
    QObject::disconnect(&button, nullptr, nullptr, nullptr);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(answers.count(), 1);
}

} // namespace
