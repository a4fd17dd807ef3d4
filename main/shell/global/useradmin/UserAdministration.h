#pragma once
// Maintains the users and their rights on debit accounts in Users and Authorisations: the
// work of the user administration, which the program itself only reads. Short names and
// passwords are kept in capitals, as the login types them; passwords are stored hashed.
// Every member returns False on failure and leaves the reason in LastErrorDescription.

#include <QString>
#include <QStringList>

class clsDatabase;

class UserAdministration {
public:
    struct Access {
        bool administrator = false;
        bool banks = false;
        bool creditors = false;
        bool countries = false;
        bool archive = false;
    };

    explicit UserAdministration(clsDatabase& db) : m_db(db) {}

    bool AddUser(const QString& vstrShortName, const QString& vstrName,
                 const QString& vstrFirstName, const Access& access);
    // Removes the user and his authorisations together.
    bool RemoveUser(const QString& vstrShortName);
    // The empty password means "no password".
    bool SetPassword(const QString& vstrShortName, const QString& vstrPassword);
    // Right 1 to 3 on the debit account; 0 takes the authorisation away.
    bool Grant(const QString& vstrShortName, long vlngDebitorId, int vintRight);
    // "SHORT<TAB>Name<TAB>First name<TAB>A" lines, A for administrators.
    bool ListUsers(QStringList& rlstLines);

    QString LastErrorDescription() const { return m_error; }
    // Tests use a cheaper hash.
    void setHashIterations(int iterations) { m_iterations = iterations; }

private:
    bool fail(const QString& text);
    bool dbFail(const QString& what);
    // USR_Id of the short name; 0 when unknown (or the query failed, then m_error is set).
    long userId(const QString& vstrShortName);

    clsDatabase& m_db;
    QString m_error;
    int m_iterations = 600000;
};
