// The box rule: what a window's text box may hold is what an order file carries, digits only
// where a number stands, never more than its column; the one quoting helper carries every
// character a box can hold; an exception a handler lets out is stopped by the application.
#include "BoxRule.h"
#include "BoxGuard.h"
#include "FileText.h"
#include "JetRecordset.h"
#include "LineEditKeyFilter.h"
#include "MQLGlobal.h"
#include "PasteByMenu.h"
#include "QuilloraApplication.h"
#include "ScopedMessageAnswers.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modCheck.h"
#include "modGlobal.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace {

const QString kSoftHyphen = QString(QChar(0x00AD));
const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600
const QString nbsp = QString(QChar(0x00A0));
const QString nnbsp = QString(QChar(0x202F)); // as French typography and many PDFs group
const QString figure = QString(QChar(0x2007));

// The text with each blank replaced by the blank given.
QString grouped(const char* text, const QString& blank) {
    return QString::fromUtf8(text).replace(u' ', blank);
}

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
    const BoxRule::Spec bankAccount{Kind::Account, 35, 43};
    const BoxRule::Spec bic{Kind::Code, 11, 11};
    const BoxRule::Spec bicInAWiderBox{Kind::Code, 11, 15};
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
        // Groups set apart as documents and web pages set them: every blank the account check
        // takes, in a reference and an account; in a name the same characters stay refused.
        {grouped("21 00000 00003 13947 14300 09017", nbsp), reference, Fault::None, -1, 0},
        {grouped("21 00000 00003 13947 14300 09017", nnbsp), reference, Fault::None, -1, 0},
        {grouped("21 00000 00003 13947 14300 09017", figure), reference, Fault::None, -1, 0},
        {nnbsp + "4711" + nnbsp, reference, Fault::None, -1, 0},
        {grouped("47 O1", nnbsp), reference, Fault::NotDigit, 3, 0},
        {grouped("CH93 0076 2011 6238 5295 7", nbsp), bankAccount, Fault::None, -1, 0},
        {grouped("CH93 0076 2011 6238 5295 7", nnbsp), bankAccount, Fault::None, -1, 0},
        {grouped("CH93 0076 2011 6238 5295 7", figure), bankAccount, Fault::None, -1, 0},
        {grouped("CH93 0076 2011 6238 5295 7", nnbsp), postAccount, Fault::TooLong, -1, 11},
        {grouped("Müller AG", nnbsp), name, Fault::Character, 6, 0},
        {grouped("Müller AG", figure), name, Fault::Character, 6, 0},
        {grouped("47 11", nnbsp), clearing, Fault::NotDigit, 2, 0},
        // A BIC is held and stored without the blanks it is copied with.
        {"COBADEFFXXX", bic, Fault::None, -1, 0},
        {" COBA DEFF XXX  ", bic, Fault::None, -1, 0},
        {grouped(" COBA DEFF XXX ", nbsp), bic, Fault::None, -1, 0},
        {grouped("COBA DEFF XXX", nnbsp), bic, Fault::None, -1, 0},
        {grouped("COBA DEFF XXX", figure), bic, Fault::None, -1, 0},
        {"COBADEFFXXXX", bic, Fault::TooLong, -1, 11},
        {" COBA DEFF XXXX ", bic, Fault::TooLong, -1, 11},
        {" COBA DEFF XXXX", bicInAWiderBox, Fault::TooLong, -1, 11},
        {"COBA-DEFF", bic, Fault::None, -1, 0}, // its shape is the slip's check
    };
    for (const Case& c : cases) {
        const BoxRule::Finding f = BoxRule::Check(c.text, c.spec);
        EXPECT_EQ(f.fault, c.fault) << c.text.toStdString();
        EXPECT_EQ(f.position, c.position) << c.text.toStdString();
        EXPECT_EQ(f.limit, c.limit) << c.text.toStdString();
    }
}

// A cell copied from a spreadsheet ends in a line end: one is dropped, whichever the system
// wrote; any other stays for the rule to refuse.
TEST(BoxRulePaste, OneTrailingLineEndIsDropped) {
    const struct {
        const char* clip;
        const char* taken;
    } cases[] = {
        {"Müller AG\n", "Müller AG"},     {"Müller AG\r\n", "Müller AG"},
        {"Müller AG\r", "Müller AG"},     {"Müller AG", "Müller AG"},
        {"Müller AG\n\n", "Müller AG\n"}, {"Müller AG\r\n\r\n", "Müller AG\r\n"},
        {"Müller\nAG\n", "Müller\nAG"},   {"\n", ""},
        {"Müller AG\n ", "Müller AG\n "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoxRule::PastedText(QString::fromUtf8(c.clip)), QString::fromUtf8(c.taken))
            << c.clip;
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
    EXPECT_EQ(BoxRule::KindOfColumn("BNK_SWIFT"), BoxRule::Kind::Code);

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
    pasteByMenu(box);
    EXPECT_EQ(box->text(), name);
    EXPECT_EQ(answers.count(), 3);
    EXPECT_TRUE(answers.last().prompt.contains(BoxGuard::BoxName(box)));

    // What code put into a box is refused when the window stores it, naming the box.
    box->setText(name + kSoftHyphen);
    EXPECT_FALSE(BoxGuard::WindowPasses(&window));
    EXPECT_EQ(answers.count(), 4);
    EXPECT_TRUE(answers.last().prompt.contains("U+00AD")) << answers.last().prompt.toStdString();
    // Once the window is active again after the message.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box; }));
    box->setText(name);
    EXPECT_TRUE(BoxGuard::WindowPasses(&window));
}

// Types the text key by key, as a keyboard that has its letters does.
void typeText(QWidget* box, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
}

// A key typed past a box's length is simply not typed, with no message to take the user's next
// keys: Backspace and a letter go on from the line as typed. A paste longer than the box is
// refused in words.
TEST(BoxGuardEntry, AKeyPastTheLengthIsNotTyped) {
    QWidget window;
    BoxGuard::Guard(&window);
    auto* line = new QLineEdit(&window);
    line->setObjectName("txtCRE_Address1");
    line->setMaxLength(24);
    auto* account = new QLineEdit(&window);
    account->setObjectName("txtCRE_BankAccountNr");
    account->setMaxLength(43);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ScopedMessageAnswers answers;
    const QString full = QString::fromUtf8("Einwohnergemeinde Zürich"); // 24
    line->setFocus();
    typeText(line, full);
    ASSERT_EQ(line->text(), full);
    // A word typed on, and the space bar held down.
    typeText(line, QStringLiteral("see     "));
    EXPECT_EQ(line->text(), full);
    EXPECT_EQ(answers.count(), 0) << answers.last().prompt.toStdString();
    EXPECT_EQ(line->cursorPosition(), 24);
    QTest::keyClick(line, Qt::Key_Backspace);
    EXPECT_EQ(line->text(), full.chopped(1));
    QTest::keyClick(line, 'H');
    EXPECT_EQ(line->text(), full.chopped(1) + u'H');
    // Typed over a selection, the line may stay as long.
    line->setSelection(18, 6);
    QTest::keyClicks(line, QStringLiteral("Bern"));
    EXPECT_EQ(line->text(), QStringLiteral("Einwohnergemeinde Bern"));
    // An account's column holds 35 characters without the group blanks.
    account->setFocus();
    QTest::keyClicks(account, QString(35, u'1'));
    QTest::keyClicks(account, QStringLiteral("22"));
    EXPECT_EQ(account->text(), QString(35, u'1'));
    EXPECT_EQ(answers.count(), 0);
    // Pasted, a text too long is refused in words.
    line->clear();
    QGuiApplication::clipboard()->setText(full + QStringLiteral("see"));
    line->setFocus();
    QTest::keySequence(line, QKeySequence::Paste);
    EXPECT_EQ(line->text(), QString());
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().prompt.contains(QStringLiteral("24")))
        << answers.last().prompt.toStdString();
}

// A guarded window with a name, an account and a reference box, as the slips name them.
struct GuardedBoxes {
    QWidget window;
    QLineEdit* name = new QLineEdit(&window);
    QLineEdit* account = new QLineEdit(&window);
    QLineEdit* reference = new QLineEdit(&window);
    GuardedBoxes() {
        BoxGuard::Guard(&window);
        name->setObjectName("txtCRE_Name");
        name->setMaxLength(35);
        account->setObjectName("txtCRE_BankAccountNr");
        account->setMaxLength(43);
        reference->setObjectName("txtPAY_ReferenceNr");
    }
    bool Shown() {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

// What users paste as they copy it: a spreadsheet cell ends in a line end, which is dropped
// (once) by the keys, the box's menu and a drop alike; an IBAN or a reference grouped with the
// no-break spaces of a PDF or a web page is taken as it is.
TEST(BoxGuardEntry, PastedCellsAndGroupsAreTakenAsMeant) {
    GuardedBoxes boxes;
    ASSERT_TRUE(boxes.Shown());
    QLineEdit* name = boxes.name;
    QLineEdit* account = boxes.account;
    QLineEdit* reference = boxes.reference;
    const struct {
        QLineEdit* box;
        QString clip;
        QString taken; // null: refused in words
    } cases[] = {
        {name, QString::fromUtf8("Müller AG\n"), QString::fromUtf8("Müller AG")},
        {name, QString::fromUtf8("Müller AG\r\n"), QString::fromUtf8("Müller AG")},
        {name, QString::fromUtf8("Müller AG\r"), QString::fromUtf8("Müller AG")},
        {name, QString::fromUtf8("CAFFÈ–BAR «Da Gianni»\n"),
         QString::fromUtf8("CAFFÈ–BAR «Da Gianni»")},
        {name, QString::fromUtf8("Müller AG\n\n"), QString()},
        {name, QString::fromUtf8("Müller\nAG\n"), QString()},
        {name, QString(35, u'x') + u'\n', QString(35, u'x')},
        {name, QString(36, u'x') + u'\n', QString()},
        // The blanks of a document: a narrow or figure space is the no-break space the file
        // carries, a thin one a plain blank.
        {name, QString::fromUtf8("«\u202FLe Moulin\u202F»"),
         QString::fromUtf8("«\u00A0Le Moulin\u00A0»")},
        {name, QString::fromUtf8("Garage\u2007Meier\r\n"), QString::fromUtf8("Garage\u00A0Meier")},
        {name, QString::fromUtf8("Le\u2009Moulin\u202FSA"), QString::fromUtf8("Le Moulin\u00A0SA")},
        {name, QString::fromUtf8("«\u00A0Le Moulin\u00A0»"),
         QString::fromUtf8("«\u00A0Le Moulin\u00A0»")},
        {account, grouped("CH93 0076 2011 6238 5295 7", nbsp),
         grouped("CH93 0076 2011 6238 5295 7", nbsp)},
        {account, grouped("CH93 0076 2011 6238 5295 7", nnbsp),
         grouped("CH93 0076 2011 6238 5295 7", nnbsp)},
        {account, grouped("CH93 0076 2011 6238 5295 7", figure) + "\r\n",
         grouped("CH93 0076 2011 6238 5295 7", figure)},
        {reference, grouped("21 00000 00003 13947 14300 09017", nbsp),
         grouped("21 00000 00003 13947 14300 09017", nbsp)},
        {reference, grouped("21 00000 00003 13947 14300 09017", nnbsp) + "\n",
         grouped("21 00000 00003 13947 14300 09017", nnbsp)},
        {reference, grouped("21 00000 00003 13947 14300 09017", figure),
         grouped("21 00000 00003 13947 14300 09017", figure)},
        // Thin and ideographic spaces between the groups, as typesetting and East Asian input
        // methods put them.
        {account, grouped("CH93 0076 2011 6238 5295 7", QString(QChar(0x2009))),
         grouped("CH93 0076 2011 6238 5295 7", QString(QChar(0x2009)))},
        {account, grouped("CH93 0076 2011 6238 5295 7", QString(QChar(0x3000))) + "\n",
         grouped("CH93 0076 2011 6238 5295 7", QString(QChar(0x3000)))},
        {reference, grouped("21 00000 00003 13947 14300 09017", QString(QChar(0x2009))),
         grouped("21 00000 00003 13947 14300 09017", QString(QChar(0x2009)))},
        {reference, grouped("21 00000 00003 13947 14300 09017", QString(QChar(0x3000))),
         grouped("21 00000 00003 13947 14300 09017", QString(QChar(0x3000)))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip.toStdString());
        c.box->clear();
        c.box->setFocus();
        ScopedMessageAnswers answers;
        QGuiApplication::clipboard()->setText(c.clip);
        QTest::keySequence(c.box, QKeySequence::Paste);
        EXPECT_EQ(c.box->text(), c.taken.isNull() ? QString() : c.taken);
        EXPECT_EQ(answers.count(), c.taken.isNull() ? 1 : 0)
            << (answers.count() ? answers.last().prompt.toStdString() : std::string());
        if (answers.count())
            EXPECT_TRUE(answers.last().prompt.contains(BoxGuard::BoxName(c.box)));
    }

    ScopedMessageAnswers answers;
    const QString cell = QString::fromUtf8("Müller AG\r\n");
    // The box's own menu.
    name->clear();
    QGuiApplication::clipboard()->setText(cell);
    pasteByMenu(name);
    EXPECT_EQ(name->text(), QString::fromUtf8("Müller AG"));
    // A drop, where the cursor falls.
    name->setText(QStringLiteral("Ga"));
    QMimeData dropped;
    dropped.setText(QStringLiteral("rage\n"));
    const QPoint end(name->width() - 4, name->height() / 2); // after "Ga"
    QDragEnterEvent enter(end, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(name, &enter);
    QDropEvent drop(end, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(name, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(name->text(), QStringLiteral("Garage"));
    // A name dragged from a document, with its narrow blanks.
    name->setText(QStringLiteral("Ga"));
    QMimeData moulin;
    moulin.setText(QString::fromUtf8("rage\u202F«\u202FMoulin\u202F»"));
    QDragEnterEvent enter2(end, Qt::CopyAction, &moulin, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(name, &enter2);
    QDropEvent drop2(end, Qt::CopyAction, &moulin, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(name, &drop2);
    EXPECT_TRUE(drop2.isAccepted());
    EXPECT_EQ(name->text(), QString::fromUtf8("Garage\u00A0«\u00A0Moulin\u00A0»"));
    EXPECT_EQ(answers.count(), 0);
}

// A value comes into its box in the one form it is stored in, however it comes: a BIC in capitals
// without blanks (a cell's tab dropped too), a foreign bank's code so once it is a BIC
// (modCheck::BankCodeIsBIC) and else as written, a clearing number pasted without the blanks
// around it.
// Typed key by key, composed by an input method, pasted and dropped alike; the cursor stands
// after what went in.
TEST(BoxGuardEntry, AValueGoesInInItsStoredForm) {
    QWidget window;
    BoxGuard::Guard(&window);
    auto* bic = new QLineEdit(&window);
    bic->setObjectName("txtBNK_SWIFT");
    bic->setMaxLength(11);
    auto* code = new QLineEdit(&window);
    code->setObjectName("txtBNK_ClearingNr");
    code->setMaxLength(15);
    code->setProperty(BoxGuard::KindProperty, "bankcode");
    auto* clearing = new QLineEdit(&window);
    clearing->setObjectName("txtBNK_ClearingNr");
    clearing->setMaxLength(5);
    // A foreign bank's code box as the payment abroad has it: 15 characters of code, and room
    // for the word before it.
    auto* named = new QLineEdit(&window);
    named->setObjectName("txtBNK_ClearingNr");
    named->setProperty(BoxGuard::KindProperty, "bankcode");
    named->setProperty(BoxGuard::CodeLengthProperty, 15);
    named->setMaxLength(15 + BoxGuard::LabelRoom);
    // A BIC's box as the payment abroad has it: 11 characters of BIC, and room for the word
    // before it while it is typed.
    auto* swift = new QLineEdit(&window);
    swift->setObjectName("txtBNK_SWIFT");
    swift->setProperty(BoxGuard::CodeLengthProperty, 11);
    swift->setMaxLength(11 + BoxGuard::LabelRoom);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    enum How { Typed, Composed, Pasted, Dropped };
    const struct {
        QLineEdit* box;
        How how;
        const char* before; // the box's text, the cursor at its end
        const char* entered;
        const char* after;
        int cursor;
    } rows[] = {
        {bic, Typed, "", "cobadeffxxx", "COBADEFFXXX", 11},
        {bic, Composed, "", "cobadeff", "COBADEFF", 8},
        {bic, Pasted, "", "coba\u00A0deff\u202Fxxx\t", "COBADEFFXXX", 11},
        {bic, Dropped, "", " coba deff ", "COBADEFF", 8},
        {code, Typed, "", "coba deff xxx", "COBADEFFXXX", 11},
        {code, Typed, "cobadef", "f", "COBADEFF", 8},
        {code, Composed, "", "cobadeff", "COBADEFF", 8},
        {code, Pasted, "", "COBA DEFF XXX", "COBADEFFXXX", 11},
        {code, Pasted, "", "coba\u00A0deff\u00A0xxx", "COBADEFFXXX", 11},
        {code, Pasted, "", "cobadeffxxx\t\r\n", "COBADEFFXXX", 11},
        {code, Pasted, "coba", " deff", "COBADEFF", 8},
        {code, Dropped, "", "coba deff", "COBADEFF", 8},
        // Another bank's code is taken as written: a bank's letters, an IFSC, a sort code.
        {code, Pasted, "", "370 400 44", "370 400 44", 10},
        {code, Typed, "", "sc 12-34-56", "sc 12-34-56", 11},
        {code, Typed, "cob", "a", "coba", 4},
        {code, Typed, "", "SBIN0005943", "SBIN0005943", 11},
        {code, Pasted, "", "HDFC0000240", "HDFC0000240", 11},
        {code, Pasted, "", "MALT 01100", "MALT 01100", 10},
        {code, Pasted, "", "NWBK 601613", "NWBK 601613", 11},
        // The word before a BIC names it and is no part of it, in a BIC's box too; a blank typed
        // after the word sets it apart.
        {bic, Typed, "", "BIC BNPAFRPP", "BNPAFRPP", 8},
        {bic, Typed, "", "bic citius33", "CITIUS33", 8},
        {bic, Typed, "", "SWIFT: DEUTDEFF500", "DEUTDEFF500", 11},
        {bic, Typed, "", "BIC:UBSWCHZH", "UBSWCHZH", 8},
        {bic, Composed, "", "BIC UBSWCHZH", "UBSWCHZH", 8},
        {bic, Pasted, "", "BIC BNPAFRPP", "BNPAFRPP", 8},
        {bic, Pasted, "", "swift: bnpa frpp xxx", "BNPAFRPPXXX", 11},
        {bic, Pasted, "BIC ", "CITIUS33", "CITIUS33", 8},
        {bic, Dropped, "", "SWIFT: CITIUS33", "CITIUS33", 8},
        // A BIC whose first letters spell a word is no word: its blank goes as any other.
        {bic, Typed, "", "BICS DEFF", "BICSDEFF", 8},
        {bic, Typed, "", "SWIF TDEFF", "SWIFTDEFF", 9},
        // A bank's code box counts the code, not its word: no key of it is dropped.
        {named, Typed, "", "SWIFT: DEUTDEFF500", "DEUTDEFF500", 11},
        {named, Typed, "", "swift deutdeff500", "DEUTDEFF500", 11},
        {named, Composed, "", "BIC: DEUTDEFF500", "DEUTDEFF500", 11},
        {named, Typed, "", "SWIFT: DEUTDEFF5", "SWIFT: DEUTDEFF5", 16},
        {named, Pasted, "", "SWIFT: DEUTDEFF500", "DEUTDEFF500", 11},
        {named, Typed, "", "SORTCODE 200000", "SORTCODE 200000", 15},
        // So does a national code: a code and its word longer than the 15 characters it is
        // stored in keep the code, whole, and leave out the word. A code without a word that is
        // longer itself is cut at the box's length.
        {named, Typed, "", "SORTCODE 2000001", "2000001", 7},
        {named, Typed, "", "IFSC SBIN0005943", "SBIN0005943", 11},
        {named, Typed, "", "sort code 601613", "601613", 6},
        {named, Typed, "", "Sort code 60-16-13", "60-16-13", 8},
        {named, Composed, "", "IFSC SBIN0005943", "SBIN0005943", 11},
        {named, Typed, "", "ABA# 021000021", "ABA# 021000021", 14},
        {named, Typed, "", "123456789012345678", "123456789012345", 15},
        // "BANK" before a BIC is read as it is typed, in a BIC's box too, and never makes another
        // BIC of the letters after it; a BIC in groups whose bank's letters spell a word is that
        // BIC.
        {swift, Typed, "", "BANK COBADEFF", "COBADEFF", 8},
        {swift, Typed, "", "bank cobadeffxxx", "COBADEFFXXX", 11},
        {swift, Typed, "", "Bank: COBADEFF", "COBADEFF", 8},
        {swift, Composed, "", "BANK COBADEFF", "COBADEFF", 8},
        {swift, Typed, "", "BANK GB2L", "BANKGB2L", 8},
        {swift, Typed, "", "COBADEFFXXXX", "COBADEFFXXX", 11},
        {bic, Pasted, "", "BANK COBADEFF", "COBADEFF", 8},
        {named, Typed, "", "BANK COBADEFF", "COBADEFF", 8},
        {named, Typed, "", "BANK GB2L", "BANKGB2L", 8},
        {named, Typed, "", "IFSC IN BB", "IFSCINBB", 8},
        {clearing, Pasted, "", "230 ", "230", 3},
        {clearing, Pasted, "", " 230", "230", 3},
        {clearing, Pasted, "", "\u00A0230\t\r\n", "230", 3},
        {clearing, Pasted, "2", "30 ", "230", 3},
        {clearing, Dropped, "", " 230 ", "230", 3},
    };
    for (const auto& r : rows) {
        const QString entered = QString::fromUtf8(r.entered);
        SCOPED_TRACE(r.box->property(BoxGuard::KindProperty).toString().toStdString() + " " +
                     r.box->objectName().toStdString() + " «" + r.entered + "» " +
                     std::to_string(int(r.how)));
        r.box->setText(QString::fromUtf8(r.before));
        r.box->setFocus();
        r.box->end(false);
        ScopedMessageAnswers answers;
        switch (r.how) {
        case Typed:
            QTest::keyClicks(r.box, entered);
            break;
        case Composed:
            for (const QChar c : entered) {
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QApplication::sendEvent(r.box, &commit);
            }
            break;
        case Pasted:
            QGuiApplication::clipboard()->setText(entered);
            QTest::keySequence(r.box, QKeySequence::Paste);
            break;
        case Dropped: {
            QMimeData dropped;
            dropped.setText(entered);
            const QPoint at(r.box->width() - 4, r.box->height() / 2);
            QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(r.box, &enter);
            QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(r.box, &drop);
            EXPECT_TRUE(drop.isAccepted());
            break;
        }
        }
        EXPECT_EQ(r.box->text(), QString::fromUtf8(r.after));
        EXPECT_EQ(r.box->cursorPosition(), r.cursor);
        EXPECT_EQ(answers.count(), 0)
            << (answers.count() ? answers.last().prompt.toStdString() : std::string());
        EXPECT_TRUE(BoxGuard::Refusal(r.box, r.box->text()).isEmpty());
    }
    // A code that begins as a BIC is judged as the BIC it is stored as: a tab inside is no
    // character a file carries, a blank between its groups is none of its characters; another
    // code keeps its blanks.
    EXPECT_FALSE(BoxGuard::Refusal(code, QStringLiteral("COBA\tDEFF")).isEmpty());
    EXPECT_FALSE(BoxGuard::Refusal(bic, QStringLiteral("COBA\tDEFF")).isEmpty());
    EXPECT_TRUE(BoxGuard::Refusal(code, QStringLiteral("COBA DEFF XXX")).isEmpty());
    EXPECT_TRUE(BoxGuard::Refusal(code, QStringLiteral("37040044 12345")).isEmpty());
}

// A group blank typed (a keyboard layout that has the narrow, figure or thin space) or committed
// by an input method (the ideographic space) is taken in an account or a reference box as when
// pasted; a reference whose keys are filtered takes it as the plain blank it is stored with; a
// name takes it as the blank an order file carries.
TEST(BoxGuardEntry, AGroupBlankTypedIsTakenWhereAPastedOneIs) {
    GuardedBoxes boxes;
    auto* filtered = new QLineEdit(&boxes.window);
    filtered->setObjectName("txtPAY_ReferenceNr");
    LineEditKeyFilter::attach(filtered, LineEditKeyFilter::Kind::DigitSpace);
    ASSERT_TRUE(boxes.Shown());
    QLineEdit* name = boxes.name;
    QLineEdit* account = boxes.account;
    QLineEdit* reference = boxes.reference;
    const QString thin(QChar(0x2009));
    const QString ideographic(QChar(0x3000));
    for (const QString& blank : {QString(u' '), nbsp, nnbsp, figure, thin, ideographic}) {
        const struct {
            QLineEdit* box;
            const char* typed;
        } cases[] = {
            {account, "CH93 0076 2011 6238 5295 7"},
            {reference, "21 00000 00003 13947 14300 09017"},
            {filtered, "21 00000 00003 13947 14300 09017"},
            {name, "Müller AG"},
        };
        for (const auto& c : cases) {
            const QString text = grouped(c.typed, blank);
            // A name takes a narrow or a figure space as the no-break space it stands for, a
            // thin or an ideographic one as a plain blank.
            const QString expected = c.box == name       ? modCheck::CarriedBlanks(text)
                                     : c.box == filtered ? QString::fromUtf8(c.typed)
                                                         : text;
            for (const bool byKey : {true, false}) {
                SCOPED_TRACE((text + (byKey ? " typed" : " committed")).toStdString());
                c.box->clear();
                c.box->setFocus();
                ScopedMessageAnswers answers;
                for (const QChar ch : text) {
                    if (byKey) {
                        QTest::sendKeyEvent(QTest::Click, c.box, Qt::Key_unknown, QString(ch),
                                            Qt::NoModifier);
                    } else {
                        QInputMethodEvent commit;
                        commit.setCommitString(QString(ch));
                        QApplication::sendEvent(c.box, &commit);
                    }
                }
                EXPECT_EQ(c.box->text(), expected);
                EXPECT_EQ(answers.count(), 0)
                    << (answers.count() ? answers.last().prompt.toStdString() : std::string());
            }
        }
    }
}

// What an input method sends for a composed character: the dead key shown in the box, then the
// character committed in its place (a compose sequence, an IME's word likewise).
void compose(QLineEdit* box, const QString& shown, const QString& committed) {
    QInputMethodEvent preedit(shown, {});
    QApplication::sendEvent(box, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(committed);
    QApplication::sendEvent(box, &commit);
}

// A character composed with a dead key or committed by an input method goes where a typed one
// goes: past the box's length, or no digit in a number box, it is not typed, with no message
// to take the user's next keys; the line is kept and the user goes on typing. What no order
// file carries is refused in words; a document's blank is taken as the blank it stands for.
TEST(BoxGuardEntry, AComposedCharacterGoesWhereATypedOneGoes) {
    GuardedBoxes boxes;
    auto* address = new QLineEdit(&boxes.window);
    address->setObjectName("txtCRE_Address1");
    address->setMaxLength(24);
    ASSERT_TRUE(boxes.Shown());
    const QString full24 = QString::fromUtf8("Einwohnergemeinde Zürich");
    const struct {
        QLineEdit* box;
        QString before;
        QString shown; // the dead key; empty: an input method commits without one
        QString committed;
        QString after; // what the box holds then
        bool inWords;  // refused with a message
    } rows[] = {
        {address, full24, QString::fromUtf8("´"), QString::fromUtf8("é"), full24, false},
        {address, full24, QString(), QString::fromUtf8("é"), full24, false},
        {address, full24.left(22), QString(), QStringLiteral("see"), full24.left(22), false},
        {boxes.name, QString(35, u'x'), QString::fromUtf8("^"), QString::fromUtf8("ê"),
         QString(35, u'x'), false},
        {boxes.reference, QStringLiteral("21 00000"), QString::fromUtf8("´"),
         QString::fromUtf8("é"), QStringLiteral("21 00000"), false},
        {boxes.name, QStringLiteral("Caf"), QString::fromUtf8("´"), QString::fromUtf8("é"),
         QString::fromUtf8("Café"), false},
        {boxes.name, QStringLiteral("Le"), QString(), QString(QChar(0x202F)),
         QStringLiteral("Le") + nbsp, false},
        {boxes.name, QStringLiteral("Gar"), QString::fromUtf8("^"), QString::fromUtf8("ŝ"),
         QStringLiteral("Gar"), true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE((r.before + " + " + r.committed).toStdString());
        r.box->setText(r.before);
        r.box->setFocus();
        r.box->end(false);
        ScopedMessageAnswers answers;
        compose(r.box, r.shown, r.committed);
        EXPECT_EQ(r.box->text(), r.after);
        EXPECT_EQ(answers.count(), r.inWords ? 1 : 0)
            << (answers.count() ? answers.last().prompt.toStdString() : std::string());
        // The user goes on from the line as it is: Backspace, and a letter typed.
        QTest::keyClick(r.box, Qt::Key_Backspace);
        EXPECT_EQ(r.box->text(), r.after.chopped(1));
        QTest::keyClick(r.box, '1');
        EXPECT_EQ(r.box->text(), r.after.chopped(1) + u'1');
    }
}

namespace {

// What a box shows and where its cursor and selection stand.
struct BoxState {
    QString text;
    int cursor = 0;
    int selectionStart = -1;
    QString selected;
    bool operator==(const BoxState&) const = default;
};

BoxState stateOf(const QLineEdit* box) {
    return {box->text(), box->cursorPosition(), box->selectionStart(), box->selectedText()};
}

std::string shown(const BoxState& s) {
    return ("«" + s.text + "» cursor " + QString::number(s.cursor) + " selected «" + s.selected +
            "» from " + QString::number(s.selectionStart))
        .toStdString();
}

// Puts the box in the state: its text, and the part selected (length 0: the cursor at start).
void putState(QLineEdit* box, const QString& text, int start, int length) {
    box->setText(text);
    box->setFocus();
    if (length > 0)
        box->setSelection(start, length);
    else
        box->setCursorPosition(start);
}

} // namespace

// A character composed with a dead key or committed by an input method meets the key filter of
// its box as the same character typed does: an amount box takes digits and its separators, a
// postal account digits and dashes, a reference digits and blanks. A letter or a superscript
// digit ("¹": "^" then "1" on a Swiss keyboard) is refused there as a typed one is, the line,
// its cursor and a selected amount kept; a digit goes in, over a selection in its place.
TEST(BoxGuardEntry, AComposedCharacterMeetsTheBoxsKeyFilterAsATypedOne) {
    QWidget window;
    BoxGuard::Guard(&window);
    auto* amount = new QLineEdit(&window);
    amount->setObjectName("txtPAY_Amount");
    LineEditKeyFilter::attachAmount(amount, [] { return 2; });
    auto* postal = new QLineEdit(&window);
    postal->setObjectName("txtCRE_PostAccountNr");
    postal->setMaxLength(11);
    LineEditKeyFilter::attach(postal, LineEditKeyFilter::Kind::DigitDash);
    auto* reference = new QLineEdit(&window);
    reference->setObjectName("txtPAY_ReferenceNr");
    LineEditKeyFilter::attach(reference, LineEditKeyFilter::Kind::DigitSpace);
    auto* name = new QLineEdit(&window);
    name->setObjectName("txtCRE_Name");
    name->setMaxLength(35);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QString point(modCheck::DecimalSeparatorChar());
    const QString amount1250 = QStringLiteral("1'250") + point + QStringLiteral("00");
    const struct {
        QLineEdit* box;
        QString before;
        int start;       // the cursor, or the start of the selection
        int length;      // selected
        QString deadKey; // shown first; empty: an input method that commits at once
        QString committed;
        QString after;
    } rows[] = {
        {amount, "25", 2, 0, QString::fromUtf8("^"), QString::fromUtf8("¹"), "25"},
        {amount, "25", 2, 0, QString::fromUtf8("^"), QString::fromUtf8("ê"), "25"},
        {amount, "25", 2, 0, QString::fromUtf8("¨"), QString::fromUtf8("ü"), "25"},
        {amount, "25", 2, 0, QString(), QString::fromUtf8("²"), "25"},
        {amount, "25", 2, 0, QString(), QStringLiteral("7"), "257"},
        {amount, "25", 2, 0, QString(), QStringLiteral(","), "25" + point},
        {amount, amount1250, 0, int(amount1250.size()), QString::fromUtf8("^"),
         QString::fromUtf8("ê"), amount1250},
        {amount, amount1250, 0, int(amount1250.size()), QString::fromUtf8("^"),
         QString::fromUtf8("¹"), amount1250},
        {amount, amount1250, 0, int(amount1250.size()), QString(), QStringLiteral("3"), "3"},
        {postal, "01-162-", 7, 0, QString::fromUtf8("^"), QString::fromUtf8("ê"), "01-162-"},
        {postal, "01-162-", 7, 0, QString(), QStringLiteral("8"), "01-162-8"},
        {reference, "21 00000", 8, 0, QString::fromUtf8("´"), QString::fromUtf8("é"), "21 00000"},
        {reference, "21 00000", 8, 0, QString(), QString(QChar(0x2009)), "21 00000 "},
        {name, "Caf", 3, 0, QString::fromUtf8("´"), QString::fromUtf8("é"),
         QString::fromUtf8("Café")},
        {name, QString::fromUtf8("Müller"), 0, 6, QString::fromUtf8("^"), QString::fromUtf8("ê"),
         QString::fromUtf8("ê")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE((r.box->objectName() + " «" + r.before + "» + " + r.committed).toStdString());
        ScopedMessageAnswers answers;
        // The same character typed, from the same state.
        putState(r.box, r.before, r.start, r.length);
        QTest::sendKeyEvent(QTest::Click, r.box, Qt::Key_unknown, r.committed, Qt::NoModifier);
        const BoxState typed = stateOf(r.box);
        putState(r.box, r.before, r.start, r.length);
        compose(r.box, r.deadKey, r.committed);
        const BoxState composed = stateOf(r.box);
        EXPECT_EQ(composed.text, r.after);
        EXPECT_TRUE(composed == typed)
            << "composed " << shown(composed) << ", typed " << shown(typed);
        EXPECT_EQ(answers.count(), 0)
            << (answers.count() ? answers.last().prompt.toStdString() : std::string());
    }
}

// A box holding only its default ("0.00"), as the program put it there, takes a paste whole,
// wherever the cursor stands: by the keys, the box's menu and a drop. Once the user has changed
// it, a paste goes in at the cursor; a refused paste leaves the default and its cursor.
TEST(BoxGuardEntry, ABoxHoldingOnlyItsDefaultTakesAPasteWhole) {
    QWidget window;
    BoxGuard::Guard(&window);
    auto* amount = new QLineEdit(&window);
    amount->setObjectName("txtPAY_Amount");
    amount->setProperty(BoxGuard::DefaultProperty, QStringLiteral("0.00"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QString clip = QStringLiteral("1'234.50");
    ScopedMessageAnswers answers;
    const auto reset = [&] {
        amount->setText(QStringLiteral("0.00"));
        amount->setFocus();
        amount->setCursorPosition(0);
        QGuiApplication::clipboard()->setText(clip);
    };
    reset();
    QTest::keySequence(amount, QKeySequence::Paste);
    EXPECT_EQ(amount->text(), clip);
    reset();
    amount->setCursorPosition(2);
    QTest::keySequence(amount, QKeySequence::Paste);
    EXPECT_EQ(amount->text(), clip);
    // The box's menu.
    reset();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2),
                                amount->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(amount, &menuEvent);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions())
        if (action->text().contains(
                QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)))
            action->trigger();
    menu->close();
    EXPECT_EQ(amount->text(), clip);
    // A drop before the default.
    reset();
    QMimeData dropped;
    dropped.setText(clip);
    const QPoint start(3, amount->height() / 2);
    QDragEnterEvent enter(start, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(amount, &enter);
    QDropEvent drop(start, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(amount, &drop);
    EXPECT_EQ(amount->text(), clip);
    EXPECT_EQ(answers.count(), 0);
    // Changed by the user, the box is no longer its default.
    reset();
    amount->end(false);
    QTest::keyClick(amount, Qt::Key_Backspace);
    QTest::keyClick(amount, '5');
    amount->setCursorPosition(0);
    QGuiApplication::clipboard()->setText(QStringLiteral("1"));
    QTest::keySequence(amount, QKeySequence::Paste);
    EXPECT_EQ(amount->text(), QStringLiteral("10.05"));
    // Refused, the default stays with its cursor.
    reset();
    amount->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("1") + kSoftHyphen);
    QTest::keySequence(amount, QKeySequence::Paste);
    EXPECT_EQ(amount->text(), QStringLiteral("0.00"));
    EXPECT_EQ(amount->cursorPosition(), 1);
    EXPECT_EQ(answers.count(), 1);
}

// A guarded window's boxes that hold no stored text (a password, a path, a search criterion) keep
// what the user pastes: the rule is the order files', not theirs. The box a window leaves out and
// a password box take a soft hyphen and a tab without a word, and storing the window passes.
// A box the user has left shows its text from its start; one whose check, or the check of the
// button the user went to, refuses it in a message and gives the focus back holds the caret and
// the selection where the user left them, so that the next key goes there: never moved while
// the message is open, whose loop runs what was queued before it, nor when the focus comes
// back. The message is a real one, answered from inside its loop.
TEST(BoxGuardEntry, ABoxTheFocusComesBackToAfterAMessageHoldsItsCaret) {
    enum class Move { TabAway, ButtonRefuses, LeavingRefuses };
    struct Row {
        const char* what;
        Move move;
        int start;  // the caret, or the start of the selection
        int length; // 0: the caret alone
        bool back;  // the focus comes back to the box
    };
    const Row rows[] = {
        {"left by Tab for another box", Move::TabAway, 12, 0, false},
        {"left for OK, which refuses the box", Move::ButtonRefuses, 12, 0, true},
        {"left for OK with the whole text selected", Move::ButtonRefuses, 0, 18, true},
        {"left by Tab, its own check refuses it", Move::LeavingRefuses, 5, 0, true},
        {"left by Tab with a part selected, its own check refuses it", Move::LeavingRefuses, 2, 3,
         true},
    };
    const QString text = QStringLiteral("CH9300762011623852");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        GuardedBoxes boxes;
        auto* ok = new QPushButton(QStringLiteral("OK"), &boxes.window);
        boxes.account->setMaxLength(43);
        QWidget::setTabOrder(boxes.account, boxes.name);
        ASSERT_TRUE(boxes.Shown());
        ScopedMessageAnswers answers;
        QLineEdit* account = boxes.account;
        const auto refuse = [account] {
            MQLGlobal::ShowMessage(QString(), QStringLiteral("Kontonummer ist falsch."),
                                   MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
            account->setFocus(Qt::OtherFocusReason);
        };
        QObject::connect(ok, &QPushButton::clicked, &boxes.window, refuse);
        bool refusing = r.move == Move::LeavingRefuses;
        struct LeaveCheck : QObject {
            std::function<void()> check;
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::FocusOut && check)
                    std::exchange(check, {})();
                return false;
            }
        } leaveCheck;
        if (refusing) {
            leaveCheck.check = refuse;
            account->installEventFilter(&leaveCheck);
        }
        putState(account, text, r.start, r.length);
        QApplication::processEvents();
        const BoxState left = stateOf(account);
        if (r.move == Move::ButtonRefuses)
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            QTest::keyClick(account, Qt::Key_Tab);
        ASSERT_EQ(answers.count(), r.back ? 1 : 0);
        QWidget* expected = r.back ? static_cast<QWidget*>(account) : boxes.name;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return boxes.window.isActiveWindow() && QApplication::focusWidget() == expected;
        }));
        QApplication::processEvents();
        if (!r.back) {
            EXPECT_EQ(account->cursorPosition(), 0);
            continue;
        }
        EXPECT_EQ(stateOf(account), left) << shown(stateOf(account));
        // The next key goes where the user left off.
        QTest::keyClick(account, Qt::Key_5);
        QString typed = text;
        typed.replace(r.start, r.length, QStringLiteral("5"));
        EXPECT_EQ(account->text(), typed);
    }
}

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
