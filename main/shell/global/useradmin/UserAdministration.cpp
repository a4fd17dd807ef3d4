/*
 * Turns each request into Jet SQL on Users, Authorisations and Debitors and runs it through the
 * database reference held by the object. Removing a user, setting a password and granting a right
 * first resolve the short name to USR_Id with userId, and the statements that follow work on that
 * id. Changes that need two statements run inside a transaction, so both take effect or neither
 * does. Failures end in fail, dbFail or userId, which write m_error; success does not clear it, so
 * the text is meaningful only right after a False.
 */
#include "UserAdministration.h"

#include "AppError.h"
#include "JetConstants.h"
#include "JetRecordset.h"
#include "PasswordHash.h"
#include "clsDatabase.h"
#include "modCheck.h"

namespace {

// Both limits count characters after trimming and are checked before the change is attempted, so
// too long a value gets a readable message.
constexpr int MaxShortName = 6;
constexpr int MaxPassword = 24;

// Returns the complete literal including the outer quotes, so callers must not add their own.
QString quoted(const QString& text) {
    return QStringLiteral("'") + modCheck::QuoteSql(text) + QStringLiteral("'");
}

// The words go into the VALUES list unquoted, as Jet's literals for a Yes/No column.
QString boolSql(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Null and Empty become an empty string, so a missing name still leaves its place between the tabs
// of a ListUsers line.
QString text(const Variant& value) {
    return value.isNull() || value.isEmpty() ? QString() : value.toString();
}

} // namespace

// Returns False in every case, which lets callers record the reason and leave in one statement.
bool UserAdministration::fail(const QString& text) {
    m_error = text;
    return false;
}

// Reads the error of the most recent database call, so it has to run before a Rollback or another
// call can replace that error.
bool UserAdministration::dbFail(const QString& what) {
    return fail(what + QStringLiteral(": ") + m_db.LastErrorDescription() + QStringLiteral(" (#") +
                QString::number(m_db.LastError()) + QStringLiteral(")"));
}

// Searches in the form AddUser stores, so " hmu " finds HMU. Callers that get 0 just return False,
// because m_error has been filled here for both the failed query and the unknown name.
long UserAdministration::userId(const QString& vstrShortName) {
    std::shared_ptr<JetRecordset> rs;
    if (!m_db.OpenRecordset(rs,
                            QStringLiteral("SELECT USR_Id FROM Users WHERE USR_ShortName=") +
                                quoted(vstrShortName.trimmed().toUpper()),
                            Jet::dbOpenSnapshot)) {
        dbFail(QStringLiteral("Cannot read the users"));
        return 0;
    }
    const long id = rs->IsEOF() ? 0 : long(rs->Value(0).toLong());
    rs->Close();
    if (id == 0)
        m_error = QStringLiteral("No user has the short name ") + vstrShortName.trimmed();
    return id;
}

bool UserAdministration::AddUser(const QString& vstrShortName, const QString& vstrName,
                                 const QString& vstrFirstName, const Access& access) {
    const QString shortName = vstrShortName.trimmed().toUpper();
    if (shortName.isEmpty() || shortName.size() > MaxShortName)
        return fail(QStringLiteral("A short name has 1 to 6 characters"));
    // Queries directly instead of calling userId: here a missing row is the good case, and a 0
    // from userId would not tell it from a failed query.
    std::shared_ptr<JetRecordset> rs;
    if (!m_db.OpenRecordset(
            rs, QStringLiteral("SELECT USR_Id FROM Users WHERE USR_ShortName=") + quoted(shortName),
            Jet::dbOpenSnapshot))
        return dbFail(QStringLiteral("Cannot read the users"));
    const bool exists = !rs->IsEOF();
    rs->Close();
    if (exists)
        return fail(QStringLiteral("The short name ") + shortName + QStringLiteral(" is taken"));
    // The values must follow the column order: short name, empty password, name, first name, then
    // the five access flags. The new user starts without a password until SetPassword stores one.
    const QString sql =
        QStringLiteral("INSERT INTO Users (USR_ShortName, USR_Password, USR_Name, USR_FirstName, "
                       "USR_Administrator, USR_BanksAccess, USR_CreditorsAccess, "
                       "USR_CountriesAccess, USR_ArchiveAccess) VALUES (") +
        quoted(shortName) + QStringLiteral(", '', ") + quoted(vstrName.trimmed()) +
        QStringLiteral(", ") + quoted(vstrFirstName.trimmed()) + QStringLiteral(", ") +
        boolSql(access.administrator) + QStringLiteral(", ") + boolSql(access.banks) +
        QStringLiteral(", ") + boolSql(access.creditors) + QStringLiteral(", ") +
        boolSql(access.countries) + QStringLiteral(", ") + boolSql(access.archive) +
        QStringLiteral(")");
    // With dbFailOnError a statement that cannot be carried out in full counts as an error and its
    // partial changes are undone.
    if (!m_db.Execute(sql, Variant(int(Jet::dbFailOnError))))
        return dbFail(QStringLiteral("Cannot add the user"));
    return true;
}

bool UserAdministration::RemoveUser(const QString& vstrShortName) {
    const long id = userId(vstrShortName);
    if (id == 0)
        return false;
    // The id is looked up before the transaction starts, so an unknown name leaves nothing to roll
    // back.
    if (!m_db.BeginTrans())
        return dbFail(QStringLiteral("Cannot start a transaction"));
    const QString idText = QString::number(id);
    // The authorisations go first, so none is left pointing at a missing user. If that delete
    // fails, the || skips the second one.
    if (!m_db.Execute(QStringLiteral("DELETE * FROM Authorisations WHERE AUT_UserId=") + idText,
                      Variant(int(Jet::dbFailOnError))) ||
        !m_db.Execute(QStringLiteral("DELETE * FROM Users WHERE USR_Id=") + idText,
                      Variant(int(Jet::dbFailOnError)))) {
        // The message is built before the rollback to keep the error of the failed statement.
        dbFail(QStringLiteral("Cannot remove the user"));
        m_db.Rollback();
        return false;
    }
    if (!m_db.CommitTrans()) {
        dbFail(QStringLiteral("Cannot remove the user"));
        m_db.Rollback();
        return false;
    }
    return true;
}

bool UserAdministration::SetPassword(const QString& vstrShortName, const QString& vstrPassword) {
    // The login trims what is typed and types capitals only.
    const QString password = vstrPassword.trimmed().toUpper();
    // The limit applies to the typed text, not to the longer hash that is stored.
    if (password.size() > MaxPassword)
        return fail(QStringLiteral("A password has at most 24 characters"));
    const long id = userId(vstrShortName);
    if (id == 0)
        return false;
    QString stored;
    // An empty password skips the hashing and is stored as an empty string, the same value AddUser
    // writes.
    if (!password.isEmpty()) {
        try {
            stored = PasswordHash::HashPassword(password, m_iterations);
        } catch (const AppError& e) {
            // The exception ends here, so callers see the usual False with a reason and the stored
            // password stays unchanged.
            return fail(QStringLiteral("Cannot hash the password: ") + e.Description);
        }
    }
    if (!m_db.Execute(QStringLiteral("UPDATE Users SET USR_Password=") + quoted(stored) +
                          QStringLiteral(" WHERE USR_Id=") + QString::number(id),
                      Variant(int(Jet::dbFailOnError))))
        return dbFail(QStringLiteral("Cannot store the password"));
    return true;
}

// Replaces the pair's row instead of updating it, so first grants, changes and repeats take the
// same path. Going from right 2 to 3 deletes the row with 2 and inserts one with 3; right 0 stops
// after the delete and succeeds even if there was no row.
bool UserAdministration::Grant(const QString& vstrShortName, long vlngDebitorId, int vintRight) {
    if (vintRight < 0 || vintRight > 3)
        return fail(QStringLiteral("A right is 1, 2 or 3 (0 takes it away)"));
    const long id = userId(vstrShortName);
    if (id == 0)
        return false;
    // The account is checked before the transaction, so a mistyped id gives a clear message and
    // leaves existing rights alone.
    std::shared_ptr<JetRecordset> rs;
    if (!m_db.OpenRecordset(rs,
                            QStringLiteral("SELECT DEB_Id FROM Debitors WHERE DEB_Id=") +
                                QString::number(vlngDebitorId),
                            Jet::dbOpenSnapshot))
        return dbFail(QStringLiteral("Cannot read the debit accounts"));
    const bool exists = !rs->IsEOF();
    rs->Close();
    if (!exists)
        return fail(QStringLiteral("No debit account has the id ") +
                    QString::number(vlngDebitorId));
    const QString where = QStringLiteral(" WHERE AUT_UserId=") + QString::number(id) +
                          QStringLiteral(" AND AUT_DebitorId=") + QString::number(vlngDebitorId);
    if (!m_db.BeginTrans())
        return dbFail(QStringLiteral("Cannot start a transaction"));
    bool ok = m_db.Execute(QStringLiteral("DELETE * FROM Authorisations") + where,
                           Variant(int(Jet::dbFailOnError)));
    if (ok && vintRight > 0)
        ok = m_db.Execute(QStringLiteral("INSERT INTO Authorisations (AUT_UserId, AUT_DebitorId, "
                                         "AUT_Right) VALUES (") +
                              QString::number(id) + QStringLiteral(", ") +
                              QString::number(vlngDebitorId) + QStringLiteral(", ") +
                              QString::number(vintRight) + QStringLiteral(")"),
                          Variant(int(Jet::dbFailOnError)));
    // A failed commit is handled like a failed statement: message first, then rollback.
    if (ok)
        ok = m_db.CommitTrans();
    if (!ok) {
        dbFail(QStringLiteral("Cannot change the authorisation"));
        m_db.Rollback();
    }
    return ok;
}

bool UserAdministration::ListUsers(QStringList& rlstLines) {
    std::shared_ptr<JetRecordset> rs;
    if (!m_db.OpenRecordset(rs,
                            QStringLiteral("SELECT USR_ShortName, USR_Name, USR_FirstName, "
                                           "USR_Administrator FROM Users ORDER BY USR_ShortName"),
                            Jet::dbOpenSnapshot))
        return dbFail(QStringLiteral("Cannot read the users"));
    // Cleared only once the query has opened, so after a failure the caller's list is as it was.
    rlstLines.clear();
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const Variant admin = rs->Value(3);
        // There are three tabs in each line even when fields are empty: an administrator ends in a
        // tab and A, another user in the bare tab.
        rlstLines << text(rs->Value(0)) + QLatin1Char('\t') + text(rs->Value(1)) +
                         QLatin1Char('\t') + text(rs->Value(2)) + QLatin1Char('\t') +
                         (!admin.isNull() && admin.toBool() ? QStringLiteral("A") : QString());
    }
    rs->Close();
    return true;
}
