// The one-order export window: it writes the order's payments and returns 1, returns 2 after
// Cancel with no file of the run left, and does not report success when payments of the order
// cannot be read. Pictures in German and French.

#include "ExportTestSupport.h"
#include "JetRecordset.h"
#include "ScopedMessageAnswers.h"
#include "frmExportProgress.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the export window against a real test database and file folder, then checks how the desktop
// is asked for a program that opens OFC files. Each window test calls Execute, which returns only
// when the run is over, so whatever must be seen or done during it happens in a handler on the
// progress bar's valueChanged. The rows below extend the shared export fixture: order 7 counts
// three payments and has three (71, 72, 73), while order 8 counts three and has only payment 81.
// The desktop test swaps PATH for a script with prepared answers, and PATH must be put back
// afterwards.
const char* kOrders = R"(
INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_Description, ORD_TotPayments, ORD_State, ORD_Type)
VALUES (7, 1, 'Money', 3, 3, 1), (8, 1, 'Zu wenig', 3, 3, 1);
INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId) VALUES (71, 7, 1), (72, 7, 2),
  (81, 8, 1);
INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_SubOrderId, PAY_Type,
  PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF,
  PAY_Communication1, PAY_Beneficiary1, PAY_Beneficiary2, PAY_UUID) VALUES
  (71, 1, 3, 71, 3, 103, 6, '2024-03-05 00:00:00', 1234.5, 0, -1, 'Rechnung 17', '', '', 'U-71'),
  (72, 2, 4, 72, 7, 207, 6, '2024-03-06 00:00:00', 150, 99.9, 0, '', '', '', 'U-72'),
  (73, 1, 2, 71, 3, 103, 6, NULL, 10, 0, -1, '', 'Firma X', '8000 Zürich', 'U-73'),
  (81, 1, 3, 81, 3, 103, 6, NULL, 5, 0, -1, '', '', '', 'U-81');
)";

class ExportProgressWindow : public ::testing::Test {
protected:
    // Creates the Data folder but not the file, so each test decides whether an earlier export is
    // already there.
    ExportProgressWindow() : fixture(QString::fromUtf8(kOrders)) {
        file = dir.filePath(QStringLiteral("Data/QL9.OFC"));
        QDir().mkpath(dir.filePath(QStringLiteral("Data")));
    }
    exporttest::ExportFixture fixture;
    QTemporaryDir dir;
    QString file;
};

// An older file is put in place first, so the checks on the first and last bytes also show that
// its content was replaced.
TEST_F(ExportProgressWindow, CompletedExportReturnsOneAndClosesThePayments) {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier export");
    old.close();
    frmExportProgress window;
    // Sharing ownership keeps the recordset object alive after the window lets go of it, so IsOpen
    // can still be asked once Execute has returned.
    std::shared_ptr<JetRecordset> seen;
    bool visible = false;
    QObject::connect(window.prbProgress(), &QProgressBar::valueChanged, &window, [&] {
        visible = window.isVisible();
        if (!seen)
            seen = window.Payments();
    });
    EXPECT_EQ(window.Execute(7, 3, file), 1);
    EXPECT_TRUE(visible) << "the export runs while the window is on screen";
    EXPECT_FALSE(window.isVisible());
    ASSERT_TRUE(seen);
    EXPECT_FALSE(seen->IsOpen()) << "the order's payments are closed when the window goes";
    const QByteArray bytes = exporttest::readFile(file);
    EXPECT_EQ(bytes.count("<STMTTRN>"), 3);
    EXPECT_TRUE(bytes.startsWith("<OFC>\r\n<DTD>2\r\n<CPAGE>1252\r\n<ACCTSTMT>\r\n"));
    EXPECT_TRUE(bytes.endsWith("</STMTRS>\r\n</ACCTSTMT>\r\n</OFC>\r\n"));
    // Payment 73 has '8000 Zürich' in its second beneficiary line: it comes out split into postal
    // code 8000 and city Zürich, with ü as the single byte FC of code page 1252.
    EXPECT_TRUE(bytes.contains("<NAME>Firma X\r\n<ADDRESS>?\r\n<CITY>Z\xFCrich\r\n<STATE>CH\r\n"
                               "<POSTALID>8000\r\n"));
    EXPECT_EQ(window.prbProgress()->value(), 3);
}

TEST_F(ExportProgressWindow, CancelReturnsTwoAndLeavesNoFile) {
    for (const bool existed : {false, true}) {
        if (existed) {
            // The scope of this block closes the file, and so flushes it, before Execute runs.
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("an earlier export");
        }
        frmExportProgress window;
        // The user presses Cancel while the first payment is shown as written.
        QObject::connect(window.prbProgress(), &QProgressBar::valueChanged, &window,
                         [&](int value) {
                             // click() runs the button's handlers at once, inside Execute, when
                             // one of the three payments is done; other values of the bar must not
                             // press it again.
                             if (value == 1)
                                 window.cmdCancel()->click();
                         });
        EXPECT_EQ(window.Execute(7, 3, file), 2);
        EXPECT_TRUE(window.Aborted());
        EXPECT_EQ(exporttest::readFile(file), existed ? "an earlier export" : "<missing>");
        // Listing the whole folder also catches a leftover under another name, which the check of
        // the target alone would miss.
        EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Data"))).entryList(QDir::Files),
                  existed ? QStringList({"QL9.OFC"}) : QStringList());
    }
    // The order's data are unchanged.
    std::shared_ptr<JetRecordset> rs;
    ASSERT_TRUE(fixture.db.OpenRecordset(
        rs, QStringLiteral("SELECT ORD_State FROM Orders WHERE ORD_Id = 7;"), 4));
    EXPECT_EQ(rs->Value(QStringLiteral("ORD_State")).toLong(), 3);
}

TEST_F(ExportProgressWindow, PaymentsMissingFromTheQueryAreNoSuccess) {
    // Order 8 counts three payments, one of them can be read.
    frmExportProgress window;
    // 0 is distinct from 1 for done and 2 for cancelled; the caller finds the reason in
    // LastErrorDescription.
    EXPECT_EQ(window.Execute(8, 3, file), 0);
    EXPECT_FALSE(window.LastErrorDescription().isEmpty());
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ExportProgressWindow, ScreenshotsInGermanAndFrench) {
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    const struct {
        int16_t language;
        const char* letter;
        const char* title;
        const char* cancel;
    } languages[] = {
        {modResourceString::LanguageGerman, "D", "Exportfortschritt", "&Abbrechen"},
        {modResourceString::LanguageFrench, "F", "Progression de l'exportation", "Ann&uler"}};
    for (const auto& l : languages) {
        // Set before the window is built, so that its texts can come from this language; the next
        // test's fixture sets German again.
        modResourceString::SetLanguage(l.language);
        frmExportProgress window;
        QObject::connect(
            window.prbProgress(), &QProgressBar::valueChanged, &window, [&](int value) {
                // One picture per language, taken with one of three payments done, since the
                // window is on screen only while Execute runs.
                if (value != 1)
                    return;
                EXPECT_EQ(window.windowTitle(), QString::fromUtf8(l.title));
                // text() keeps the ampersand that marks the shortcut key, so the expected captions
                // contain it too.
                EXPECT_EQ(window.cmdCancel()->text(), QString::fromUtf8(l.cancel));
                EXPECT_TRUE(window.cmdCancel()->isVisible());
                EXPECT_FALSE(window.cmdExport()->isVisible());
                EXPECT_TRUE(
                    window.grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/frmExportProgress%1.png")
                                           .arg(QString::fromLatin1(l.letter))));
            });
        EXPECT_EQ(window.Execute(7, 3, file), 1);
    }
}

} // namespace

#include "MMoneyOpener.h"

#include <QFileDevice>

namespace {

// Puts a stand-in xdg-mime first on the PATH while it lives.
class StandInXdgMime {
public:
    // filetype, defaultApp: what it answers to "query filetype" and "query default <type>".
    StandInXdgMime(const QByteArray& filetype, const QByteArray& defaultApp)
        : m_path(qgetenv("PATH")) {
        // The file must bear the program's exact name, as it is found by searching PATH.
        const QString script = m_dir.filePath(QStringLiteral("xdg-mime"));
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Every call adds its arguments as a line to "asked" beside the script. $2 is the kind of
        // query and $3 its subject: "filetype" answers only for an existing file, "default" only
        // for the type given to the constructor. So "query default application/x-ofc" prints
        // money.desktop in the first case below.
        f.write("#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/asked\"\n"
                "case \"$2\" in\n"
                "filetype) [ -f \"$3\" ] && echo \"" +
                filetype +
                "\" ;;\n"
                "default) [ \"$3\" = \"" +
                filetype + "\" ] && echo \"" + defaultApp +
                "\" ;;\n"
                "esac\nexit 0\n");
        // Must come before any call: the script has to be complete on disk, and Linux refuses to
        // execute a file still open for writing.
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The old PATH stays behind the new folder, because the script itself needs dirname from
        // it.
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_path);
    }
    ~StandInXdgMime() { qputenv("PATH", m_path); }
    QByteArray asked() const { return exporttest::readFile(m_dir.filePath(QStringLiteral("asked"))); }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

TEST(MoneyOpener, TheDesktopIsAskedForAProgramOpeningOfcFiles) {
    if (!MMoneyOpener::OfcMimeType().isEmpty())
        GTEST_SKIP() << "Qt's type database names the type; the desktop is not asked for it";
    {
        StandInXdgMime xdg("application/x-ofc", "money.desktop");
        EXPECT_TRUE(MMoneyOpener::DesktopOpensOfcFiles());
        // Only the end is compared, as the log also holds earlier questions, such as the one for
        // the file's type.
        EXPECT_TRUE(xdg.asked().endsWith("query default application/x-ofc\n"))
            << xdg.asked().toStdString();
    }
    {
        StandInXdgMime xdg("application/x-ofc", "");
        EXPECT_FALSE(MMoneyOpener::DesktopOpensOfcFiles()) << "a type without a program";
    }
    {
        // The script would name a program for this type, so the false result must come from the
        // type itself.
        StandInXdgMime xdg("application/octet-stream", "hexeditor.desktop");
        EXPECT_FALSE(MMoneyOpener::DesktopOpensOfcFiles()) << "an unknown type is no OFC type";
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    EXPECT_FALSE(MMoneyOpener::DesktopOpensOfcFiles()) << "no xdg-mime";
    // The environment belongs to the whole process; without this, later tests could not find their
    // programs.
    qputenv("PATH", path);
}

} // namespace
