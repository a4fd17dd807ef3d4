// Add... in the editing window on a database whose disk runs full while the slip is open: OK
// gives the one box that says the disk is full, Cancel after it closes the slip without a
// further box, the list stays as it was, and once room is made the next Add... saves. On a
// small disk in each language and on a full stick of each kind.

#include "CaseBlindDisk.h"
#include "DemoEntry.h"
#include "SmallDisk.h"
#include "modGlobalHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace fulldisk {

using namespace demoentry;

// Writes a file into the folder until its disk takes no further byte.
bool fillUp(const QString& folder) {
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(64 * 1024, 'x');
    for (const qsizetype size : {qsizetype(64 * 1024), qsizetype(4096), qsizetype(1)})
        while (filler.write(block.left(size)) == size)
            ;
    return true;
}

void redSlip(FPayFrame&, QWidget* slip) {
    type(slip, "txtCRE_PostAccountNr", QStringLiteral("85-4444-2"));
    type(slip, "txtBNK_Name", QStringLiteral("Turnverein Bern"));
    type(slip, "txtBNK_Location", QStringLiteral("3011 Bern"));
    type(slip, "txtPAY_AmountCHF", QStringLiteral("12"));
    type(slip, "txtAmountCents", QStringLiteral("50"));
}

// One window on a demo database in the folder, in the language.
class Round : public DemoEntry {
public:
    void run(const QString& folder, int16_t language) {
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("Firma.mdb"));
        setUp(path, language);
        if (::testing::Test::HasFatalFailure())
            return;
        const long before = lastPaymentId();
        const int rows = window->RowCount(0);
        {
            ScopedMessageAnswers answers;
            inDialog([&](FPayFrame& f) {
                chooseAccount(f, PostAccount);
                ASSERT_TRUE(f.SetPayType(QStringLiteral("ES")));
                QApplication::processEvents();
                redSlip(f, f.PayEntry());
                ASSERT_TRUE(fillUp(folder));
                f.cmdOk()->click();
                QApplication::processEvents();
                EXPECT_TRUE(f.isVisible()) << "the slip closed on a refused save";
                EXPECT_EQ(answers.count(), 1) << messages(answers);
                f.cmdCancel()->click();
            });
            // Clicked as the user clicks it: what the command throws is told as the program tells
            // it.
            QTest::mouseClick(window->cmdAdd(), Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_EQ(answers.count(), 1) << messages(answers);
            ASSERT_GE(answers.count(), 1);
            EXPECT_EQ(answers.requests().first().title, modGlobal::ErrorTitle(3026));
            EXPECT_EQ(answers.requests().first().prompt,
                      modResourceString::GetResText(1872) + u'\n' +
                          modResourceString::GetResTextArgs(
                              20004, {{QStringLiteral("%1"), Variant(path)}}));
            EXPECT_EQ(lastPaymentId(), before);
            EXPECT_EQ(window->RowCount(0), rows);
            EXPECT_TRUE(window->isEnabled());
        }
        // Room made, the window's next Add... saves without a word.
        ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("filler"))));
        ScopedMessageAnswers answers;
        EXPECT_GT(add("ES", PostAccount, redSlip), before) << messages(answers);
        EXPECT_EQ(answers.count(), 0) << messages(answers);
        EXPECT_EQ(window->RowCount(0), rows + 1);
        tearDown();
    }
};

TEST(EditPaymentsFullDisk, CancelAfterTheOneDiskFullBoxClosesTheSlipWithoutAFurtherBox) {
    QTemporaryDir place;
    SmallDisk disk(place.filePath(QStringLiteral("disk")), 8 * 1024 * 1024);
    if (disk.available()) {
        for (const int16_t language :
             {modResourceString::LanguageGerman, modResourceString::LanguageFrench,
              modResourceString::LanguageItalian, modResourceString::LanguageEnglish}) {
            SCOPED_TRACE(::testing::Message() << "small disk, language " << language);
            Round().run(QDir(disk.folder()).filePath(QString::number(language)), language);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
    const QStringList skipped = onEachStick([](CaseBlindDisk& stick) {
        Round().run(stick.folder(), stick.kind() == CaseBlindDisk::Kind::Exfat
                                        ? modResourceString::LanguageGerman
                                        : modResourceString::LanguageFrench);
    });
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    if (!disk.available() && skipped.size() == 2)
        GTEST_SKIP() << disk.why().toStdString() << "; " << skipped.join(u';').toStdString();
}

} // namespace fulldisk
