#pragma once
// Payments entered and changed as the user does it: the demo database of a new home, every
// slip registered, the editing window's Add... and Change... commands running the real entry
// dialog, and the whole stored row of a payment to compare.

#include "BankSlips.h"
#include "DbResources.h"
#include "FPayFrame.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "PostalSlips.h"
#include "ScopedLocaleOverride.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "SlipControls.h"
#include "SqliteStatement.h"
#include "TempHome.h"
#include "clsDatabase.h"
#include "ctlIPI.h"
#include "frmEditPayments.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modGlobalSession.h"
#include "modGlobalWindows.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace demoentry {

inline const QString PostAccount = QStringLiteral("80-12345-6");
inline const QString BankAccount = QStringLiteral("CH2300700110012345678");

// What the user types into the slip (and the dialog) before pressing OK.
using Fill = std::function<void(FPayFrame&, QWidget*)>;

inline void type(QWidget* slip, const char* name, const QString& text) {
    auto* box = slip->findChild<QLineEdit*>(QLatin1String(name));
    ASSERT_NE(box, nullptr) << name;
    box->setText(text);
}

// The check digit of a postal reference (modulo 10, recursive), written here apart from the
// program's.
inline QString withCheckDigit(const QString& digits) {
    static const int table[] = {0, 9, 4, 6, 8, 2, 7, 1, 3, 5};
    int carry = 0;
    for (QChar c : digits)
        carry = table[(carry + c.digitValue()) % 10];
    return digits + QString::number((10 - carry) % 10);
}

inline std::string messages(const ScopedMessageAnswers& answers) {
    std::string all;
    for (const auto& r : answers.requests())
        all += r.title.toStdString() + ": " + r.prompt.toStdString() + "\n";
    return all;
}

} // namespace demoentry

class DemoEntry {
protected:
    // databasePath: where the demo database is made (in the home folder where empty).
    void setUp(const QString& databasePath = QString(),
               int16_t language = modResourceString::LanguageGerman) {
        PostalSlips::RegisterPostalSlips();
        BankSlips::RegisterBankSlips();
        registerCtlIPI();
        const QString path =
            databasePath.isEmpty() ? home.file(QStringLiteral("quillora.db")) : databasePath;
        QString error;
        ASSERT_TRUE(createDatabaseFile(path, DatabaseKind::Demo, &error)) << error.toStdString();
        ASSERT_TRUE(
            db.Initialize(path, QString(), QStringLiteral("admin"), QString(), true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
        modGlobal::ResetSession();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modGlobal::SetCurrentUserIsAdministrator(true);
        modGlobal::SetClientCount(1);
        modRegistryApp::SetLanguageSetting(language);
        modResourceString::SetLanguage(language);
        modGlobal::BuildPaymentQuery();
        locale.setInfo(MLocale::LOCALE_STHOUSAND, QStringLiteral("'"));
        locale.setInfo(MLocale::LOCALE_SDECIMAL, QStringLiteral("."));
        // The accounts the user may pay from, as the program builds them at log-in.
        ASSERT_TRUE(modGlobal::RebuildUserDebitors(0));
        window = std::make_unique<frmEditPayments>();
        window->Load();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void tearDown() {
        window.reset();
        for (const QString& id :
             {SlipControls::ProgIdPaybillRed, SlipControls::ProgIdPaybillBlue,
              SlipControls::ProgIdZA, SlipControls::ProgIdAUS, SlipControls::ProgIdBAC,
              SlipControls::ProgIdBANK, SlipControls::ProgIdIPI})
            SlipControls::UnregisterSlipControl(id);
        modGlobal::ResetWindowTable();
        modGlobal::ResetSession();
    }

    void exec(const QString& sql) { execSql(db.Database()->handle(), sql); }

    // Every column the statement gives for its one row: the name, the storage class and the
    // text. Empty when there is no row.
    QMap<QString, QString> row(const QString& sql) {
        QMap<QString, QString> columns;
        SqliteStatement st(db.Database()->handle(), sql);
        if (!st.step())
            return columns;
        for (int i = 0; i < sqlite3_column_count(st.get()); ++i) {
            const int kind = sqlite3_column_type(st.get(), i);
            const auto* text = sqlite3_column_text(st.get(), i);
            QString name = QString::fromUtf8(sqlite3_column_name(st.get(), i));
            while (columns.contains(name))
                name += u'\'';
            columns.insert(name, QString::number(kind) + u':' +
                                     (text ? QString::fromUtf8(reinterpret_cast<const char*>(text))
                                           : QStringLiteral("NULL")));
        }
        return columns;
    }
    // Every row of every table of the database, by table and rowid, each as its columns' texts.
    QMap<QString, QString> everyRow() {
        QMap<QString, QString> rows;
        QStringList tables;
        {
            SqliteStatement st(db.Database()->handle(),
                               QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                              "'table' AND substr(name, 1, 7) <> 'sqlite_'"));
            while (st.step())
                tables << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
        }
        for (const QString& table : tables) {
            SqliteStatement st(db.Database()->handle(),
                               QStringLiteral("SELECT rowid, * FROM \"%1\"").arg(table));
            while (st.step()) {
                QStringList cells;
                for (int i = 1; i < sqlite3_column_count(st.get()); ++i) {
                    const auto* text = sqlite3_column_text(st.get(), i);
                    cells << QString::fromUtf8(sqlite3_column_name(st.get(), i)) + u'=' +
                                 (text ? QString::fromUtf8(reinterpret_cast<const char*>(text))
                                       : QStringLiteral("NULL"));
                }
                rows.insert(table + u'#' + QString::number(sqlite3_column_int64(st.get(), 0)),
                            cells.join(u'|'));
            }
        }
        return rows;
    }
    QMap<QString, QString> paymentRow(long id) {
        return row(QStringLiteral("SELECT * FROM Payments WHERE PAY_Id = %1").arg(id));
    }
    long lastPaymentId() {
        SqliteStatement st(db.Database()->handle(),
                           QStringLiteral("SELECT MAX(PAY_Id) FROM Payments"));
        return st.step() ? long(sqlite3_column_int64(st.get(), 0)) : 0;
    }

    static void chooseAccount(FPayFrame& f, const QString& account) {
        f.cbosUSDAccountNr()->setCurrentIndex(f.cbosUSDAccountNr()->findData(account));
        f.SelectDebitAccount(f.cbosUSDAccountNrText());
    }
    // Runs what the user does in the entry dialog once the command has shown it; a dialog
    // still open afterwards refused to save.
    void inDialog(std::function<void(FPayFrame&)> steps) {
        frmEditPayments* w = window.get();
        // The steps run once the command's dialog waits for the user in its own event loop,
        // not while the dialog still prepares itself while it is being shown.
        const int level = QThread::currentThread()->loopLevel();
        ShownWindows::next<FPayFrame>(
            [w, steps, level](FPayFrame* f) {
                EXPECT_EQ(f, w->PayFrame());
                whenWaiting(f, steps, level);
            },
            false, w);
    }
    // Runs the steps on the dialog from its own loop: events a preparation runs come first.
    static void whenWaiting(QPointer<FPayFrame> f, std::function<void(FPayFrame&)> steps,
                            int level) {
        if (!f || !f->isVisible())
            return;
        if (QThread::currentThread()->loopLevel() <= level) {
            QMetaObject::invokeMethod(
                f.data(), [f, steps, level] { whenWaiting(f, steps, level); },
                Qt::QueuedConnection);
            return;
        }
        steps(*f);
        if (f->isVisible()) {
            ADD_FAILURE() << "the dialog refused to save";
            f->cmdCancel()->click();
        }
    }
    // Add...: a payment of the kind from the debit account; its id (0 when none was saved).
    long add(const char* tag, const QString& debitAccount, const demoentry::Fill& fill,
             bool salary = false) {
        const long before = lastPaymentId();
        inDialog([&](FPayFrame& f) {
            chooseAccount(f, debitAccount);
            ASSERT_TRUE(f.SetPayType(QLatin1String(tag)));
            QApplication::processEvents();
            fill(f, f.PayEntry());
            f.cbosBookingText()->setEditText(QStringLiteral("Miete"));
            f.cbosSortText()->setEditText(QStringLiteral("Büro"));
            if (salary) {
                ASSERT_TRUE(f.chkPAY_Salary()->isVisibleTo(&f));
                f.chkPAY_Salary()->setChecked(true);
            }
            f.cmdOk()->click();
        });
        window->cmdAdd()->click();
        const long id = lastPaymentId();
        return id > before ? id : 0;
    }
    // Change... on the payment and OK without touching anything; false when the dialog did
    // not open.
    bool changeAndOk(long id) {
        // A row put into the table by another way shows after the list is read again.
        window->RefreshPayments(true);
        window->SetCommandState(window->RowCount(0));
        EXPECT_TRUE(window->cmdModify()->isEnabled());
        ListGrid* grid = window->grid(0);
        auto& rs = window->recordset(0);
        bool found = false;
        for (int r = 0; r < grid->Rows() && !found; ++r) {
            grid->SetCurrentRow(r);
            rs->SetBookmark(grid->Bookmark());
            if (rs->Value(QStringLiteral("PAY_Id")).toLong() == id) {
                grid->SelBookmarksRemoveAll();
                grid->SelBookmarksAdd(grid->Bookmark());
                found = true;
            }
        }
        EXPECT_TRUE(found) << "payment " << id << " not in the list";
        bool opened = false;
        inDialog([&opened](FPayFrame& f) {
            opened = f.PayMode() == 1;
            f.cmdOk()->click();
        });
        window->cmdModify()->click();
        return opened;
    }

    TempHome home;
    clsDatabase db;
    ScopedLocaleOverride locale{QLocale(QLocale::German, QLocale::Switzerland)};
    std::unique_ptr<frmEditPayments> window;
};
