/*
 * Drives the create-order dialog FCreateOrder as a user would and checks what Execute hands back.
 * A test calls run, which sets mode and order type, registers a lambda to work on the open dialog,
 * and waits in Execute until the dialog is closed. The values come back in an Outcome that starts
 * with marker values, so an untouched argument can be told from a written one. Message boxes are
 * answered and counted by the fixture's answers, so a refusal shows as result 2 and a higher
 * count.
 */
#include "OrdersFixture.h"

#include "MHelp.h"
#include "MQLGlobal.h"
#include "PluginFixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using modResourceString::GetResText;

namespace {

// What Execute hands back, and what the dialog looked like when it opened.
struct Outcome {
    int16_t result = 0;
    // Goes into Execute as the current name; a refused or cancelled dialog must leave it as it is.
    QString description = QStringLiteral("in name");
    QString fileName;
    // A past date that no test enters, so finding it afterwards means that the dialog wrote no due
    // date.
    QDateTime dueDate = Variant::naive(QDate(2001, 2, 3));
    int32_t options = 0;
};

class CreateOrderDialogTest : public OrdersFixture {
protected:
    // Opens the dialog in mode/type with the options; act works on it while it is open and
    // usually presses OK.
    Outcome run(int16_t mode, int16_t type, int32_t options, std::function<void(FCreateOrder&)> act,
                const QString& fileName = QString(), const QString& key = QString()) {
        Outcome out;
        out.fileName = fileName;
        out.options = options;
        FCreateOrder dialog;
        dialog.setDialogMode(mode);
        dialog.setOrderType(type);
        // Has to stand before Execute, which does not return until the dialog is closed; act gets
        // its turn in between.
        DialogAnswer answering(act);
        const QList<modGlobal::CurrencyTotalsEntry> totals{
            {QStringLiteral("CHF"), Currency::fromUnits(1234567), QStringLiteral("1'234'567.00")},
            {QStringLiteral("EUR"), Currency::fromUnits(20), QStringLiteral("20.00")}};
        // The Outcome's fields are in and out arguments, so a field Execute leaves alone still
        // holds what the caller gave.
        out.result =
            dialog.Execute(totals, 3, out.description, out.fileName, out.dueDate, out.options, key);
        return out;
    }
    ScopedMessageAnswers answers;
};

// The bits are 1 for transmit, 2 for a due date, 4 for diskette and 8 for print. With 512 | 2
// going in, the transmit box ticked and no date, bit 1 is set, bit 2 goes and 512 stays, which
// gives 513. For a diskette, 4 | 1 with the print box ticked gives 13: the transmit box is hidden,
// so bit 1 is carried through unchanged.
TEST_F(CreateOrderDialogTest, OptionBitsFollowTheBoxes) {
    const struct {
        const char* name;
        int32_t in;
        bool tick;
        bool dueDate;
        int32_t out;
    } cases[] = {
        // Transmit box shown in mode 0; a blank date clears bit 2; bits it does not own stay.
        {"transmit ticked", 512 | 2, true, false, 512 | 1},
        {"transmit not ticked", 1, false, false, 0},
        {"date entered", 0, false, true, 2},
        // Diskette: the print box replaces the transmit box; bit 4 comes back as it went in.
        {"print ticked", 4 | 1, true, false, 4 | 1 | 8},
        {"print not ticked", 4 | 8, false, false, 4},
    };
    for (const auto& c : cases) {
        const QDate due = futureWeekday();
        const Outcome out = run(0, 0, c.in, [&](FCreateOrder& d) {
            d.txtORD_Description->setText(QStringLiteral("Neu"));
            QCheckBox* box = (c.in & 4) ? d.chkPrintDTA : d.chkTransmitOrder;
            EXPECT_FALSE(box->isHidden()) << c.name;
            EXPECT_EQ((c.in & 4) ? d.chkTransmitOrder->isHidden() : d.chkPrintDTA->isHidden(), true)
                << c.name;
            box->setChecked(c.tick);
            if (c.dueDate)
                d.txtORD_DueDate->setText(due.toString(QStringLiteral("d.M.yyyy")));
            d.cmdOK->click();
        });
        EXPECT_EQ(out.result, 1) << c.name;
        EXPECT_EQ(out.options, c.out) << c.name;
        EXPECT_EQ(out.description, QStringLiteral("Neu")) << c.name;
        EXPECT_EQ(out.dueDate.date(), c.dueDate ? due : QDate(2001, 2, 3)) << c.name;
    }
    EXPECT_EQ(answers.count(), 0);
}

// A name is refused only if the same client has a row in Orders with that name, compared without
// outer blanks and without regard to case, umlauts included.
TEST_F(CreateOrderDialogTest, NamesAreUniquePerClientIgnoringCase) {
    ASSERT_TRUE(db.Execute(QString::fromUtf8(
        "INSERT INTO Orders (ORD_ClientId, ORD_Description) VALUES (1, 'Löhne Mai');")));
    // Belongs to client 2, so client 1 may still use the name.
    ASSERT_TRUE(db.Execute(QString::fromUtf8(
        "INSERT INTO Orders (ORD_ClientId, ORD_Description) VALUES (2, 'Fremd');")));
    // Archived names do not block a new order, although GetNextOrderDescription does count them.
    ASSERT_TRUE(db.Execute(QString::fromUtf8(
        "INSERT INTO Archive (CLI_Id, ORD_Description) VALUES (1, 'Archiviert');")));
    const struct {
        const char* typed;
        bool accepted;
    } cases[] = {
        {" LÖHNE MAI ", false}, {"löhne mai", false}, {"Fremd", true},
        {"Archiviert", true},   {"O'Brien", true},    {"   ", false},
    };
    for (const auto& c : cases) {
        const int before = answers.count();
        // act presses only OK, so a result of 2 below means that the refused dialog was still open
        // and had to be ended as a cancel.
        const Outcome out = run(0, 0, 0, [&](FCreateOrder& d) {
            d.txtORD_Description->setText(QString::fromUtf8(c.typed));
            d.cmdOK->click();
            if (!c.accepted) {
                EXPECT_TRUE(d.isVisible()) << c.typed << ": the dialog stays open";
            }
        });
        EXPECT_EQ(out.result, c.accepted ? 1 : 2) << c.typed;
        if (c.accepted) {
            EXPECT_EQ(out.description, QString::fromUtf8(c.typed));
            continue;
        }
        ASSERT_EQ(answers.count(), before + 1) << c.typed;
        const QString typed = QString::fromUtf8(c.typed);
        // A name of blanks alone has its own text, 1717; the duplicate text 1578 quotes the name
        // as it was typed, outer blanks included.
        const QString expected =
            typed.trimmed().isEmpty()
                ? GetResText(1717)
                : GetResText(1578).replace(QStringLiteral("%1"), u'"' + typed + u'"');
        EXPECT_EQ(answers.last().prompt, expected) << c.typed;
        EXPECT_EQ(out.description, QStringLiteral("in name")) << "a refusal writes nothing back";
    }
}

// An order's name is stored with the order and goes where the order goes: it holds only what an
// order file carries, refused in words naming the box, pasted or stored. The file name is a path:
// what the user pastes there is the file's business, not the rule's.
TEST_F(CreateOrderDialogTest, TheNameHoldsOnlyWhatAnOrderFileCarries) {
    // Built from code points because the soft hyphen cannot be seen in source text; it reads
    // Löhne, the hyphen, Mai.
    const QString softHyphen = QStringLiteral("L") + QChar(0xF6) + QStringLiteral("hne") +
                               QChar(0x00AD) + QStringLiteral("Mai");
    const struct {
        const char* what;
        QString text;
    } cases[] = {{"soft hyphen", softHyphen},
                 {"tab", QStringLiteral("a\tb")},
                 {"C1", QStringLiteral("a") + QChar(0x0085)},
                 {"emoji", QString::fromUtf8("a\xF0\x9F\x98\x80")}};
    for (const auto& c : cases) {
        const int before = answers.count();
        QString pastedName, pastedPath;
        const Outcome out = run(0, 0, 0, [&](FCreateOrder& d) {
            // Emptied first, so that the text after the paste is exactly what the box let in.
            d.txtORD_Description->clear();
            d.txtORD_Description->setFocus();
            // The same clipboard text goes into both boxes: the name must reject it whole, the
            // path must take it unchanged.
            QGuiApplication::clipboard()->setText(c.text);
            QTest::keySequence(d.txtORD_Description, QKeySequence::Paste);
            pastedName = d.txtORD_Description->text();
            d.txtORD_Filename->clear();
            d.txtORD_Filename->setFocus();
            QTest::keySequence(d.txtORD_Filename, QKeySequence::Paste);
            pastedPath = d.txtORD_Filename->text();
            d.txtORD_Filename->clear();
            // Put there by code, it is refused on OK.
            d.txtORD_Description->setText(c.text);
            d.cmdOK->click();
            EXPECT_TRUE(d.isVisible()) << c.what;
        });
        EXPECT_EQ(pastedName, QString()) << c.what;
        EXPECT_EQ(pastedPath, c.text) << c.what;
        EXPECT_EQ(out.result, 2) << c.what;
        EXPECT_EQ(out.description, QStringLiteral("in name")) << c.what;
        // Two messages for each case, one from the paste and one from OK; pasting into the path
        // gives none.
        ASSERT_EQ(answers.count(), before + 2) << c.what;
        // Both messages must contain the caption of the name box, text 341 without its colon.
        for (int i = before; i < answers.count(); ++i)
            EXPECT_TRUE(
                answers.requests().at(i).prompt.contains(GetResText(341).remove(u':').trimmed()))
                << c.what << ": " << answers.requests().at(i).prompt.toStdString();
    }
}

// A bare name gets the folder and the extension of the order type, a full path gets only a missing
// extension. Type 0 turns abc into abc.dta in dtaFolder, type 3 into abc.ezag in ezagFolder, while
// x.y keeps the extension it has. A Windows path counts as a full path and keeps its backslashes.
TEST_F(CreateOrderDialogTest, TypedFileNamesAreCompleted) {
    QDir().mkpath(testDb.home().file(QStringLiteral("pay")));
    const QString pay = testDb.home().file(QStringLiteral("pay"));
    const struct {
        int16_t type;
        QString typed;
        QString expected;
    } cases[] = {
        {0, QStringLiteral("abc"), dtaFolder + QStringLiteral("/abc.dta")},
        {1, QStringLiteral("  abc  "), dtaFolder + QStringLiteral("/abc.dta")},
        {0, pay + QStringLiteral("/x.y"), pay + QStringLiteral("/x.y")},
        // The last part is the file name, also without an extension.
        {0, pay + QStringLiteral("/x"), pay + QStringLiteral("/x.dta")},
        {3, QStringLiteral("abc"), ezagFolder + QStringLiteral("/abc.ezag")},
        {3, QStringLiteral("C:\\Pay\\x"), QStringLiteral("C:\\Pay\\x.ezag")},
    };
    for (const auto& c : cases) {
        const Outcome out = run(0, c.type, 0, [&](FCreateOrder& d) {
            d.txtORD_Description->setText(QStringLiteral("N"));
            d.txtORD_Filename->setText(c.typed);
            d.cmdOK->click();
        });
        EXPECT_EQ(out.result, 1) << c.typed.toStdString();
        EXPECT_EQ(out.fileName, c.expected);
    }
}

// A folder typed as the order file is refused by its name; it never becomes "Data.ezag" beside
// it or a hidden "Data/.dta" inside it.
TEST_F(CreateOrderDialogTest, AFolderTypedAsTheFileIsRefusedByName) {
    const QString data = testDb.home().file(QStringLiteral("Data"));
    // Data is a real folder, so it must be recognised even when typed without a slash; Neu is
    // never created and gives itself away only by the slash at its end.
    QDir().mkpath(data);
    const struct {
        int16_t type;
        QString typed;
    } cases[] = {
        {0, data},
        {3, data},
        {0, data + QStringLiteral("/")},
        {3, data + QStringLiteral("/")},
        {0, testDb.home().file(QStringLiteral("Neu")) + QStringLiteral("/")},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.type) + " " + c.typed.toStdString();
        const int before = answers.count();
        const Outcome out = run(0, c.type, 0, [&](FCreateOrder& d) {
            d.txtORD_Description->setText(QStringLiteral("N"));
            d.txtORD_Filename->setText(c.typed);
            d.cmdOK->click();
            EXPECT_TRUE(d.isVisible()) << what;
            EXPECT_EQ(d.focusWidget(), d.txtORD_Filename) << what;
            EXPECT_EQ(d.txtORD_Filename->text(), c.typed) << what;
        });
        EXPECT_EQ(out.result, 2) << what;
        ASSERT_EQ(answers.count(), before + 1) << what;
        // Trailing slashes are cut before the comparison, so the message may name the folder with
        // or without them: for Data/ it has to contain the path up to Data.
        QString folder = c.typed;
        while (folder.endsWith(u'/'))
            folder.chop(1);
        EXPECT_TRUE(answers.last().prompt.contains(folder)) << answers.last().prompt.toStdString();
        EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral(".dta"))) << what;
        EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral(".ezag"))) << what;
    }
}

// Runs the dialog twice on the same existing file: No keeps it open with the focus back on the
// file name, Yes accepts the file. Each run asks once, which makes two messages in the end.
TEST_F(CreateOrderDialogTest, AnExistingFileIsOverwrittenOnlyWhenTheUserSaysSo) {
    const QString file = testDb.home().file(QStringLiteral("old.dta"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    answers.queue(MQLGlobal::vbNo);
    Outcome out = run(0, 0, 0, [&](FCreateOrder& d) {
        d.txtORD_Description->setText(QStringLiteral("N"));
        d.txtORD_Filename->setText(file);
        d.cmdOK->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), d.txtORD_Filename);
    });
    EXPECT_EQ(out.result, 2);
    answers.queue(MQLGlobal::vbYes);
    out = run(0, 0, 0, [&](FCreateOrder& d) {
        d.txtORD_Description->setText(QStringLiteral("N"));
        d.txtORD_Filename->setText(file);
        d.cmdOK->click();
    });
    EXPECT_EQ(out.result, 1);
    EXPECT_EQ(answers.count(), 2);
    EXPECT_EQ(answers.last().prompt, GetResText(1556).replace(QStringLiteral("%1"), file));
}

TEST_F(CreateOrderDialogTest, CancelAndEscapeChangeNothing) {
    // Way 0 presses Cancel, way 1 the Escape key; both have to drop everything entered.
    for (int way = 0; way < 2; ++way) {
        const Outcome out = run(0, 0, 4, [&](FCreateOrder& d) {
            d.txtORD_Description->setText(QStringLiteral("Anders"));
            d.txtORD_Filename->setText(QStringLiteral("anders.dta"));
            d.chkPrintDTA->setChecked(true);
            if (way == 0)
                d.cmdCancel->click();
            else
                QTest::keyClick(&d, Qt::Key_Escape);
        });
        // A fresh Outcome holds the name and the date that run passed in.
        const Outcome untouched;
        EXPECT_EQ(out.result, 2);
        EXPECT_EQ(out.description, untouched.description);
        EXPECT_EQ(out.fileName, QString());
        EXPECT_EQ(out.dueDate, untouched.dueDate);
        // Ticking the print box would have given 4 | 8 on OK.
        EXPECT_EQ(out.options, 4);
    }
    EXPECT_EQ(answers.count(), 0);
}

// Mode 1 with type 3 works on an order that exists: the name is read-only, the options are hidden
// and the dialog shrinks.
TEST_F(CreateOrderDialogTest, PostalFileOfAnExistingOrderHidesTheOptions) {
    ASSERT_TRUE(db.Execute(QStringLiteral(
        "INSERT INTO Orders (ORD_ClientId, ORD_Description) VALUES (1, 'Post Mai');")));
    int shorter = 0;
    int okMovedBy = 0;
    int cancelMovedBy = 0;
    // Never executed; it only supplies the full height and the button positions to compare with.
    FCreateOrder full;
    const int fullHeight = full.height();
    const Outcome out = run(
        1, 3, 256,
        [&](FCreateOrder& d) {
            EXPECT_TRUE(d.fraOptions->isHidden());
            EXPECT_TRUE(d.txtORD_Description->isReadOnly());
            EXPECT_EQ(d.focusWidget(), d.txtORD_Filename);
            EXPECT_EQ(d.windowTitle(), GetResText(887));
            shorter = fullHeight - d.height();
            okMovedBy = full.cmdOK->y() - d.cmdOK->y();
            cancelMovedBy = full.cmdCancel->y() - d.cmdCancel->y();
            EXPECT_LT(d.cmdCancel->geometry().bottom(), d.height());
            // Read-only stops typing but not setText. In mode 0 this name would be refused, as
            // client 1 already has it.
            d.txtORD_Description->setText(QStringLiteral("Post Mai")); // an existing name
            d.cmdOK->click();
        },
        ezagFolder + QStringLiteral("/postmai.ezag"));
    EXPECT_EQ(out.result, 1) << "the name is not checked again";
    EXPECT_EQ(out.options, 256);
    EXPECT_GT(shorter, 0);
    EXPECT_EQ(okMovedBy, shorter);
    EXPECT_EQ(cancelMovedBy, shorter);
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(CreateOrderDialogTest, APostalDueDateOnASundayMovesToMonday) {
    // Starts two weeks ahead to stay clear of today, then steps to the next Sunday, day 7 in Qt.
    // If the start is a Wednesday, day 3, four steps are taken.
    QDate sunday = QDate::currentDate().addDays(14);
    while (sunday.dayOfWeek() != 7)
        sunday = sunday.addDays(1);
    const Outcome out = run(0, 3, 0, [&](FCreateOrder& d) {
        d.txtORD_Description->setText(QStringLiteral("N"));
        d.txtORD_DueDate->setText(sunday.toString(QStringLiteral("dd.MM.yyyy")));
        d.cmdOK->click();
    });
    EXPECT_EQ(out.result, 1);
    EXPECT_EQ(out.dueDate.date(), sunday.addDays(1));
}

// Adds the test plug-in to the dialog tests' base; it takes part when run gets the key QLTEST.
class CreateOrderPluginDialogTest : public WithTestPlugin<CreateOrderDialogTest> {};

TEST_F(CreateOrderPluginDialogTest, ThePluginChecksTheNameAndBringsItsHelp) {
    // A name unlike either help file, so that both switches show: to the plug-in's file while the
    // dialog is open, and afterwards to the program's own file rather than back to this one.
    MHelp::SetApplicationHelpFile(QStringLiteral("elsewhere.hlp"));
    QString helpWhileOpen;
    QString title;
    const Outcome refused = run(
        0, 0, 0,
        [&](FCreateOrder& d) {
            helpWhileOpen = MHelp::ApplicationHelpFile();
            title = d.windowTitle();
            // Its key handler swallows digits typed into the name.
            d.txtORD_Description->clear();
            // Sent key by key, as setText would go past the plug-in's key handler. The blank after
            // Mai is kept, and it is what OK then trips over.
            QTest::keyClicks(d.txtORD_Description, QStringLiteral("Mai 2030"));
            EXPECT_EQ(d.txtORD_Description->text(), QStringLiteral("Mai "));
            d.cmdOK->click(); // a name with a blank is refused by the plug-in
            EXPECT_TRUE(d.isVisible());
        },
        QString(), QStringLiteral("QLTEST"));
    EXPECT_EQ(refused.result, 2);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, QStringLiteral("No blanks"));
    EXPECT_EQ(QFileInfo(helpWhileOpen).fileName(), QStringLiteral("Q9OVE.HLP"));
    EXPECT_EQ(title, GetResText(334) + QStringLiteral(" - Test bank "));
    // Afterwards the program's own context help is back.
    EXPECT_EQ(MHelp::ApplicationHelpFile(),
              MHelp::GetHelpFile(modResourceString::GetLanguage(), QString(), 0, true));

    const Outcome accepted = run(
        0, 0, 0,
        [&](FCreateOrder& d) {
            d.txtORD_Description->setText(QStringLiteral("Mai"));
            d.cmdOK->click();
        },
        QString(), QStringLiteral("QLTEST"));
    EXPECT_EQ(accepted.result, 1);
    EXPECT_EQ(accepted.description, QStringLiteral("Mai"));
}

// Opens three variants in each of four languages, saves a picture of each and checks on the way
// that the amounts fit their column.
TEST_F(CreateOrderDialogTest, Screenshots) {
    const QString folder = QStringLiteral(QL_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    for (int16_t language : {7, 12, 16, 9}) {
        // The language is global and must be set before run builds the dialog, whose captions
        // depend on it.
        modResourceString::SetLanguage(language);
        const QString letter = modResourceString::LanguageLetter(language);
        const struct {
            const char* name;
            int16_t mode, type;
            int32_t options;
        } shots[] = {{"bank", 0, 0, 0}, {"diskette", 0, 1, 4}, {"postal-file", 1, 3, 256}};
        for (const auto& s : shots) {
            run(s.mode, s.type, s.options, [&](FCreateOrder& d) {
                d.txtORD_Description->setText(QStringLiteral("26121301"));
                // Every amount is shown whole, beside its currency, inside the grid.
                QTableWidget* grid = d.grdsCurrencyAmount;
                EXPECT_LE(grid->columnWidth(0) + grid->columnWidth(1), grid->viewport()->width())
                    << s.name;
                // The text has to be narrower than the column by more than 6 pixels; a column 100
                // wide takes at most 93.
                for (int row = 0; row < grid->rowCount(); ++row)
                    EXPECT_LT(grid->fontMetrics().horizontalAdvance(grid->item(row, 1)->text()),
                              grid->columnWidth(1) - 6)
                        << s.name << " " << grid->item(row, 1)->text().toStdString();
                const QString path =
                    folder +
                    QStringLiteral("/FCreateOrder-%1-%2.png").arg(QLatin1String(s.name), letter);
                EXPECT_TRUE(d.grab().save(path)) << path.toStdString();
                d.cmdCancel->click();
            });
        }
    }
}

} // namespace
