#pragma once
// The password test shared by the login windows: the user is looked up by short name and the
// typed password compared with the stored one (scrambled or hashed form; an empty stored
// password accepts anything). Repeated failures are slowed down by LoginThrottle.

#include <QString>
#include <functional>

class clsDatabase;

struct LoginResult {
    bool queryFailed = false; // the Users query could not be opened (see errorNumber)
    bool found = false;       // a user with this short name exists
    bool passwordOk = false;  // found and the password matches (userId, administrator set)
    bool valid = false;       // found, password right and, with the admin check, administrator
    long userId = 0;
    bool administrator = false;
    long errorNumber = 0;
    QString errorDescription;
};

class LoginCheck {
public:
    // The short name and password as typed (already trimmed by the caller).
    static LoginResult check(clsDatabase& db, const QString& vstrShortName,
                             const QString& vstrPassword, bool vblnAdminCheck);
    // The lookup statement for a short name (apostrophes doubled).
    static QString userQuery(const QString& vstrShortName);
};

// Counts refused attempts of one login window. The first three are answered at once; from the
// fourth on the refusal waits 1 s, 2 s, 4 s ... (at most 32 s) before its message. Nothing is
// stored: a new window starts again at zero.
class LoginThrottle {
public:
    using DelayFunction = std::function<void(int milliseconds)>;
    static constexpr int FreeAttempts = 3;
    static constexpr int MaxDelayMs = 32000;

    // The default waits in a local event loop, so the window keeps painting.
    LoginThrottle();
    void setDelayFunction(DelayFunction delay) { m_delay = std::move(delay); }
    int failures() const { return m_failures; }
    // Counts one refusal and waits as long as it calls for; returns the wait in ms.
    int refused();
    // The wait after the given number of refusals.
    static int delayAfter(int failures);

private:
    int m_failures = 0;
    DelayFunction m_delay;
};
