/*
 * Carries the rights of the current user into the work windows and into the table UserDebitors.
 * ApplyUserRights reads the user's row and sets menus, the archive tab and the panels of one
 * window; RebuildUserDebitors fills the table with the accounts he may use in the current client.
 * In both, user id 0 means work without user management and opens everything. ApplyUserRights
 * raises its errors, while RebuildUserDebitors shows a message and returns False.
 */
#include "modGlobalSession.h"

#include "AppError.h"
#include "JetConstants.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "UserRightsWindow.h"
#include "clsDatabase.h"
#include "modGlobal.h"

namespace {

// Holds the one source for the whole program. It is created empty on first use, and an empty one
// tests as false in applyContractsMenu.
modGlobal::InstituteVisibilitySource& instituteSource() {
    static modGlobal::InstituteVisibilitySource source;
    return source;
}

// A right that is Null or Empty in the database counts as not granted.
bool flag(const Variant& value) {
    return !value.isNull() && !value.isEmpty() && value.toBool();
}

QString text(const Variant& value) {
    return value.isNull() || value.isEmpty() ? QString() : value.toString();
}

void showFailure(const QString& prefix, long number) {
    MQLGlobal::ShowMessage(QString(), prefix + QString::number(number), 0, MQLGlobal::vbOKOnly);
}

// The client is shown only if there is more than one to tell apart; otherwise the panel is hidden
// and its text left as it was.
void applyClientPanel(UserRightsWindow& window) {
    if (modGlobal::ClientCount() > 1) {
        window.setPanelVisible(QStringLiteral("Client"), true);
        window.setPanelText(QStringLiteral("Client"), modGlobal::CurrentClientName());
    } else {
        window.setPanelVisible(QStringLiteral("Client"), false);
    }
}

// Only enables: every work window starts with the menu disabled. A failing host is passed
// over, the menu then keeps its state.
void applyContractsMenu(UserRightsWindow& window) {
    const auto& source = instituteSource();
    if (!source)
        return;
    QList<bool> visible;
    try {
        visible = source();
    } catch (const AppError&) {
        return;
    } catch (const std::exception&) {
        return;
    }
    // One visible institute is enough. A window without this menu raises AppError, which is
    // dropped here so that the other rights stay applied.
    for (bool v : visible) {
        if (v) {
            try {
                window.setMenuEnabled(QStringLiteral("mnuToolsContract"), true);
            } catch (const AppError&) {
            }
        }
    }
}

} // namespace

namespace modGlobal {

// Handing back the previous source lets a caller put it in place again later.
InstituteVisibilitySource SetInstituteVisibilitySource(InstituteVisibilitySource source) {
    InstituteVisibilitySource previous = std::move(instituteSource());
    instituteSource() = std::move(source);
    return previous;
}

// The database is asked on every call, so changed rights take effect the next time a window is set
// up. An error can leave the window partly adjusted, since the settings are made one after
// another.
void ApplyUserRights(UserRightsWindow& rfrmWindow) {
    // Only this window has its archive tab set, so setTabEnabled is not called on any other.
    const bool editWindow = rfrmWindow.windowName() == QLatin1String("frmEditPayments");
    if (CurrentUserId() != 0) {
        clsDatabase* db = Database();
        if (!db)
            throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
        const QString sql =
            QStringLiteral("SELECT DISTINCTROW ") +
            QStringLiteral("USR_Id, USR_ShortName, USR_Name, USR_FirstName, USR_Administrator, "
                           "USR_BanksAccess, USR_CreditorsAccess, USR_CountriesAccess, "
                           "USR_ArchiveAccess ") +
            QStringLiteral("FROM Users ") + QStringLiteral("WHERE USR_Id = ") +
            QString::number(CurrentUserId()) + QStringLiteral(";");
        std::shared_ptr<JetRecordset> rs;
        if (!db->OpenRecordset(rs, sql, Jet::dbOpenSnapshot))
            throw AppError(db->LastError(), db->LastErrorDescription());
        // A user removed meanwhile has no row: reading it fails as a missing field would.
        if (rs->IsEOF()) {
            // The recordset is closed by hand before the throw, as it is at the regular end of the
            // branch.
            rs->Close();
            throw AppError(3021, QStringLiteral("No current record."));
        }
        rfrmWindow.setMenuEnabled(QStringLiteral("mnuToolsDataBanks"),
                                  flag(rs->Value(QStringLiteral("USR_BanksAccess"))));
        rfrmWindow.setMenuEnabled(QStringLiteral("mnuToolsDataCreditors"),
                                  flag(rs->Value(QStringLiteral("USR_CreditorsAccess"))));
        // The archive menu is open to every user; USR_ArchiveAccess governs only the tab with
        // index 3 in the edit window.
        rfrmWindow.setMenuEnabled(QStringLiteral("mnuFileArchive"), true);
        if (editWindow)
            rfrmWindow.setTabEnabled(QStringLiteral("tabPayEdit"), 3,
                                     flag(rs->Value(QStringLiteral("USR_ArchiveAccess"))));
        rfrmWindow.setPanelVisible(QStringLiteral("ShortName"), true);
        rfrmWindow.setPanelText(QStringLiteral("ShortName"),
                                text(rs->Value(QStringLiteral("USR_ShortName"))));
        rfrmWindow.setPanelText(QStringLiteral("Name"),
                                text(rs->Value(QStringLiteral("USR_FirstName"))) +
                                    QStringLiteral(" ") +
                                    text(rs->Value(QStringLiteral("USR_Name"))));
        applyClientPanel(rfrmWindow);
        rs->Close();
    } else {
        rfrmWindow.setMenuEnabled(QStringLiteral("mnuToolsDataBanks"), true);
        rfrmWindow.setMenuEnabled(QStringLiteral("mnuToolsDataCreditors"), true);
        rfrmWindow.setMenuEnabled(QStringLiteral("mnuFileArchive"), true);
        if (editWindow)
            rfrmWindow.setTabEnabled(QStringLiteral("tabPayEdit"), 3, true);
        // Without a user the short name has nothing to show. The panel "Name" is not touched in
        // this branch.
        rfrmWindow.setPanelVisible(QStringLiteral("ShortName"), false);
        applyClientPanel(rfrmWindow);
    }
    // Runs for both branches, because the contracts menu depends on the institutes and not on the
    // user.
    applyContractsMenu(rfrmWindow);
}

// The aliases give each selected column its name in UserDebitors. Both variants share the head and
// differ in where USD_Right comes from: the user's authorisation, or the constant 3 for user id 0.
QString UserDebitorsInsertSql(long vlngUserId, long vlngClientId) {
    const QString head =
        QStringLiteral("INSERT INTO UserDebitors ") +
        QStringLiteral("SELECT DEB_Id As USD_DebitorId, DEB_ClientId as USD_ClientId, "
                       "DEB_ContractId As USD_ContractId, DEB_BankId As USD_BankId, ") +
        QStringLiteral("DEB_AccountNr As USD_AccountNr, DEB_Description1 As USD_Description1, "
                       "DEB_Name As USD_Name, ") +
        QStringLiteral("DEB_Address1 As USD_Address1, DEB_Address2 As USD_Address2, DEB_ZIP As "
                       "USD_ZIP, DEB_City As USD_City, ") +
        QStringLiteral("DEB_Saldo As USD_Saldo, DEB_SaldoDateTime As USD_SaldoDateTime, ");
    // The inner join leaves out accounts for which the user has no authorisation row.
    if (vlngUserId != 0)
        return head +
               QStringLiteral("DEB_CurrencyCode As USD_CurrencyCode, AUT_Right As USD_Right ") +
               QStringLiteral("FROM (Debitors ") +
               QStringLiteral("INNER JOIN Authorisations ON Debitors.DEB_Id = "
                              "Authorisations.AUT_DebitorId) ") +
               QStringLiteral("WHERE AUT_UserId = ") + QString::number(vlngUserId) +
               QStringLiteral(" AND DEB_ClientId=") + QString::number(vlngClientId) +
               QStringLiteral(";");
    // Without user management every account of the client once: no authorisation rows are
    // joined, so several rows of one account cannot duplicate it.
    return head + QStringLiteral("DEB_CurrencyCode As USD_CurrencyCode, 3 As USD_Right ") +
           QStringLiteral("FROM Debitors ") + QStringLiteral("WHERE DEB_ClientId=") +
           QString::number(vlngClientId) + QStringLiteral(";");
}

// The steps are begin, delete, insert, commit, and each failure ends with a message and False. The
// client is the current one, so CurrentClientId has to be set before the call.
bool RebuildUserDebitors(long vlngUserId) {
    static const QString deleteFailed =
        QStringLiteral("Error: delete records of table UserDebitors #");
    static const QString insertFailed = QStringLiteral("Error: Insert into table UserDebitors #");
    clsDatabase* db = Database();
    if (!db) {
        showFailure(deleteFailed, 91);
        return false;
    }
    // Delete and insert together: a failure leaves the previous rows, never an empty table.
    if (!db->BeginTrans()) {
        showFailure(deleteFailed, db->LastError());
        return false;
    }
    // dbFailOnError makes the statement report an error instead of passing over rows it could not
    // handle.
    if (db->Execute(QStringLiteral("DELETE * FROM UserDebitors;"),
                    Variant(int(Jet::dbFailOnError)))) {
        MLog::WriteLog(QStringLiteral("successful delete records of table UserDebitors."));
    } else if (db->LastError() != 3376) {
        // Noted before the rollback, which may set an error number of its own. The message follows
        // the rollback, so no transaction stays open while the box waits for the user.
        const long error = db->LastError();
        db->Rollback();
        showFailure(deleteFailed, error);
        return false;
    }
    if (!db->Execute(UserDebitorsInsertSql(vlngUserId, CurrentClientId()),
                     Variant(int(Jet::dbFailOnError)))) {
        const long error = db->LastError();
        db->Rollback();
        showFailure(insertFailed, error);
        return false;
    }
    // Only the commit makes the new rows final; its failure is reported with the text for the
    // insert.
    if (!db->CommitTrans()) {
        const long error = db->LastError();
        db->Rollback();
        showFailure(insertFailed, error);
        return false;
    }
    return true;
}

} // namespace modGlobal
