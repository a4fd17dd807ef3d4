#pragma once
// A database of the basic fixture and the order fixture opened through the program's database
// object: client 1 with its debit accounts in UserDebitors, English texts, Swiss number and
// date forms, the payment folders in the test home. answerDialog drives the create-order
// dialog that the code under test opens.

#include "FCreateOrder.h"
#include "JetRecordset.h"
#include "MCreateOrder.h"
#include "ScopedLocaleOverride.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

inline QString ordersFixture() {
    QFile file(QStringLiteral(QL_ORDERS_FIXTURE));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("fixture_orders.sql missing");
    return TestDatabase::basicFixture() + QString::fromUtf8(file.readAll());
}

// Runs act on the create-order dialog as soon as one is shown, while the object lives; a
// dialog that act left open is cancelled, so a refused OK never hangs the test.
class DialogAnswer {
public:
    explicit DialogAnswer(std::function<void(FCreateOrder&)> act)
        : m_act(std::move(act)), m_shown([this](QWidget* window) {
              auto* dialog = qobject_cast<FCreateOrder*>(window);
              if (!dialog || m_count > 0)
                  return;
              ++m_count;
              if (m_act)
                  m_act(*dialog);
              if (dialog->isVisible())
                  dialog->cmdCancel->click();
          }) {}
    // How many dialogs were answered.
    int count() const { return m_count; }

private:
    std::function<void(FCreateOrder&)> m_act;
    int m_count = 0;
    ShownWindows m_shown;
};

class OrdersFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  false, false));
        ASSERT_TRUE(db.OpenDatabase(false, false, true)) << db.LastError();
        modGlobal::ResetSession();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modRegistryApp::SetLanguageSetting(9);
        modResourceString::SetLanguage(9);
        modGlobal::BuildPaymentQuery();
        locale.setInfo(MLocale::LOCALE_STHOUSAND, QStringLiteral("'"));
        locale.setInfo(MLocale::LOCALE_SDECIMAL, QStringLiteral("."));
        MCreateOrder::SetCurrentOrderType(0);
        for (int id : {1, 2, 3, 5})
            ASSERT_TRUE(db.Execute(
                QStringLiteral("INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, "
                               "USD_ContractId, USD_BankId, USD_AccountNr, USD_Right) SELECT "
                               "DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, DEB_AccountNr, "
                               "3 FROM Debitors WHERE DEB_Id=%1;")
                    .arg(id)))
                << db.LastErrorDescription().toStdString();
        dtaFolder = testDb.home().file(QStringLiteral("dta"));
        ezagFolder = testDb.home().file(QStringLiteral("ezag"));
        ASSERT_TRUE(QDir().mkpath(dtaFolder));
        ASSERT_TRUE(QDir().mkpath(ezagFolder));
        ASSERT_TRUE(modRegistryApp::SetDTADirectory(dtaFolder));
        ASSERT_TRUE(modRegistryApp::SetEZAGDirectory(ezagFolder));
    }
    void TearDown() override {
        modGlobal::ResetSession();
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
    }

    // The released payments (state 3) of the client, by PAY_Id.
    std::shared_ptr<JetRecordset> released() {
        std::shared_ptr<JetRecordset> rs;
        modGlobal::OpenPaymentsRecordset(rs, QStringLiteral("PAY_Id"),
                                         QStringLiteral("PAY_State=3"), 2);
        EXPECT_TRUE(rs) << db.LastErrorDescription().toStdString();
        return rs;
    }
    // The bookmarks of the payments, in the order given.
    static MCreateOrder::Selection select(const std::shared_ptr<JetRecordset>& rs,
                                          const QList<int>& ids) {
        MCreateOrder::Selection selection;
        for (int id : ids) {
            rs->MoveFirst();
            rs->FindFirst(QStringLiteral("PAY_Id=%1").arg(id));
            EXPECT_FALSE(rs->NoMatch()) << id;
            selection << rs->Bookmark();
        }
        return selection;
    }
    // An order made the way the import makes one: every payment of the filter, no dialog.
    int32_t makeOrder(const QString& filter, int32_t type) {
        std::shared_ptr<JetRecordset> rs;
        modGlobal::OpenPaymentsRecordset(rs, QStringLiteral("PAY_Id"), filter, 2);
        EXPECT_TRUE(rs);
        bool now = false;
        int32_t options = 0;
        const int32_t id = MCreateOrder::CreateOrderFromPayments(rs, nullptr, now, false, options,
                                                                 QString(), type);
        EXPECT_GT(id, 0);
        return id;
    }
    // Every row of sql, its values joined by "|".
    QStringList rows(const QString& sql) {
        std::shared_ptr<JetRecordset> rs;
        EXPECT_TRUE(db.OpenRecordset(rs, sql, 4)) << sql.toStdString();
        QStringList out;
        while (rs && !rs->IsEOF()) {
            QStringList cells;
            for (int i = 0; i < rs->FieldCount(); ++i)
                cells << rs->Value(i).toString();
            out << cells.join(u'|');
            rs->MoveNext();
        }
        return out;
    }
    QString today(int number) const {
        return QDate::currentDate().toString(QStringLiteral("yyMMdd")) +
               QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
    }
    // A weekday at least a week ahead, as typed in the date box.
    static QDate futureWeekday() {
        QDate d = QDate::currentDate().addDays(10);
        while (d.dayOfWeek() > 5)
            d = d.addDays(1);
        return d;
    }

    TestDatabase testDb{ordersFixture()};
    clsDatabase db;
    ScopedLocaleOverride locale{QLocale(QLocale::German, QLocale::Switzerland)};
    QString dtaFolder;
    QString ezagFolder;
};
