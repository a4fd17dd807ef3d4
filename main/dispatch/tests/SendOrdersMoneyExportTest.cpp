// The dispatch window's export of one order to the money program: the question, the file
// Data/QL9.OFC, and the file handed to the desktop (a stand-in opener catches it); a refused
// question, several selected orders and unreadable payments open nothing.

#include "DispatchTestSupport.h"
#include "ListGrid.h"
#include "MQLGlobal.h"
#include "ScopedMessageAnswers.h"
#include "frmSendOrders.h"
#include "modGlobal.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Stands in for the program the desktop opens OFC files with.
class Opener : public QObject {
    Q_OBJECT
public:
    Opener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "take"); }
    ~Opener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;
    QByteArray content; // of the file when it was handed on
public slots:
    void take(const QUrl& url) {
        opened.append(url);
        QFile f(url.toLocalFile());
        if (f.open(QIODevice::ReadOnly))
            content = f.readAll();
    }
};

void selectOrders(frmSendOrders& w, const QList<long>& subOrders) {
    ListGrid* g = w.grid("grdsOrders");
    std::shared_ptr<JetRecordset> rs = g->Recordset();
    g->SelBookmarksRemoveAll();
    for (long id : subOrders) {
        rs->FindFirst(QStringLiteral("SOD_Id=%1").arg(id));
        ASSERT_FALSE(rs->NoMatch()) << id;
        g->SetCurrentBookmark(rs->Bookmark());
        g->SelBookmarksAdd(rs->Bookmark());
    }
}

class SendOrdersMoneyExport : public ::testing::Test {
protected:
    SendOrdersMoneyExport() { modGlobal::SetMoneyAvailable(true); }
    ~SendOrdersMoneyExport() override { modGlobal::SetMoneyAvailable(false); }
    dispatchtest::DispatchFixture f;
    Opener opener;
};

TEST_F(SendOrdersMoneyExport, WritesTheOrderAndHandsTheFileToTheDesktop) {
    frmSendOrders w;
    w.show();
    w.ShowTab(1);
    selectOrders(w, {13});
    w.SetCommandState(1);
    QAction* entry = w.action(QStringLiteral("mnuEditMoneyExport"));
    ASSERT_TRUE(entry->isVisible());
    ASSERT_TRUE(entry->isEnabled()) << "a written order can be exported";
    EXPECT_TRUE(w.action(QStringLiteral("Money"))->isEnabled());
    ScopedMessageAnswers answers({MQLGlobal::vbYes});
    entry->trigger();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().title, "Export nach Microsoft Money");
    EXPECT_EQ(answers.last().prompt,
              "6 ausgeführte Zahlungen werden nach Microsoft Money exportiert. Fortfahren?");
    const QString file =
        QDir(qEnvironmentVariable("QUILLORA_HOME")).filePath(QStringLiteral("Data/QL9.OFC"));
    EXPECT_EQ(frmSendOrders::MoneyExportFile(), file);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.front(), QUrl::fromLocalFile(file));
    // Debit accounts 2 and 3 of the order: at least two statements, six transactions.
    EXPECT_EQ(opener.content.count("<STMTTRN>"), 6);
    EXPECT_GE(opener.content.count("<ACCTSTMT>"), 2);
    EXPECT_TRUE(opener.content.endsWith("</ACCTSTMT>\r\n</OFC>\r\n"));
    for (const char* uuid : {"U131", "U132", "U133", "U134", "U135", "U136"})
        EXPECT_TRUE(opener.content.contains(QByteArray("<FITID>") + uuid + "\r\n")) << uuid;
}

TEST_F(SendOrdersMoneyExport, NoExportWithoutYesOrWithSeveralOrders) {
    frmSendOrders w;
    w.show();
    w.ShowTab(1);
    selectOrders(w, {13});
    {
        ScopedMessageAnswers answers({MQLGlobal::vbNo});
        w.ExportOrderToMoney(1);
        EXPECT_EQ(answers.count(), 1);
    }
    selectOrders(w, {13, 11});
    {
        ScopedMessageAnswers answers;
        w.ExportOrderToMoney(1);
        EXPECT_EQ(answers.count(), 0) << "two orders: only a beep";
    }
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_FALSE(QFile::exists(frmSendOrders::MoneyExportFile()));
}

TEST_F(SendOrdersMoneyExport, PaymentsThatCannotBeReadAreReportedAndNothingOpens) {
    // The user loses debit account 3: three of the order's six payments drop out of the query.
    f.db.Execute(QStringLiteral("DELETE * FROM UserDebitors WHERE USD_DebitorId = 3;"));
    frmSendOrders w;
    w.show();
    w.ShowTab(1);
    selectOrders(w, {13});
    ScopedMessageAnswers answers({MQLGlobal::vbYes});
    w.ExportOrderToMoney(1);
    ASSERT_EQ(answers.count(), 2);
    EXPECT_EQ(answers.last().title, "Fehler");
    EXPECT_EQ(answers.last().prompt,
              "Beim Export der Zahlungen nach Microsoft Money ist ein Fehler aufgetreten");
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_FALSE(QFile::exists(frmSendOrders::MoneyExportFile()));
}

} // namespace

#include "SendOrdersMoneyExportTest.moc"
