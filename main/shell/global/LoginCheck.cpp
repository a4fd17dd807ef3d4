/*
 * Decides whether a typed short name and password may log in, and how long a refusal has to wait.
 * The check reads one user record and reports each stage separately, so callers can tell a failed
 * query from a wrong password or missing rights. The throttle is independent of it: the caller
 * reports each refusal, and the count only grows during the object's life.
 */
#include "LoginCheck.h"

#include "JetConstants.h"
#include "JetRecordset.h"
#include "PasswordHash.h"
#include "clsDatabase.h"
#include "modCheck.h"

#include <QEventLoop>
#include <QTimer>

QString LoginCheck::userQuery(const QString& vstrShortName) {
    // The name goes into a quoted SQL literal, so it must pass through QuoteSql: O'N becomes O''N
    // and does not end the literal early.
    return QStringLiteral("SELECT DISTINCTROW ") +
           QStringLiteral("USR_Id, USR_ShortName, USR_Password, USR_Administrator ") +
           QStringLiteral("FROM Users ") + QStringLiteral("WHERE USR_ShortName='") +
           modCheck::QuoteSql(vstrShortName) + QStringLiteral("';");
}

LoginResult LoginCheck::check(clsDatabase& db, const QString& vstrShortName,
                              const QString& vstrPassword, bool vblnAdminCheck) {
    LoginResult result;
    std::shared_ptr<JetRecordset> rs;
    if (!db.OpenRecordset(rs, userQuery(vstrShortName), Jet::dbOpenSnapshot)) {
        result.queryFailed = true;
        result.errorNumber = db.LastError();
        result.errorDescription = db.LastErrorDescription();
        return result;
    }
    if (!rs->IsEOF()) {
        result.found = true;
        const Variant stored = rs->Value(QStringLiteral("USR_Password"));
        const QString storedText = stored.isNull() ? QString() : stored.toString();
        // An empty stored password means the user has none.
        const bool passwordOk =
            storedText.isEmpty() || PasswordHash::VerifyPassword(storedText, vstrPassword);
        // User id and rights are filled in only here, so after a wrong password they keep their
        // defaults of 0 and false.
        if (passwordOk) {
            result.passwordOk = true;
            result.userId = long(rs->Value(QStringLiteral("USR_Id")).toLong());
            const Variant admin = rs->Value(QStringLiteral("USR_Administrator"));
            result.administrator = !admin.isNull() && admin.toBool();
            result.valid = true;
        }
        // Clears only the overall verdict. A user without administrator rights still gets
        // passwordOk and userId, but not valid.
        if (vblnAdminCheck && !result.administrator)
            result.valid = false;
    }
    rs->Close();
    return result;
}

LoginThrottle::LoginThrottle()
    : m_delay([](int ms) {
          // The timer ends this local loop; other events are handled meanwhile, so callers must
          // block input themselves.
          QEventLoop loop;
          QTimer::singleShot(ms, &loop, &QEventLoop::quit);
          loop.exec();
      }) {}

int LoginThrottle::delayAfter(int failures) {
    if (failures <= FreeAttempts)
        return 0;
    // Each step doubles the wait: failure 4 gives step 0 and 1000 ms, failure 6 gives step 2 and
    // 4000 ms, failure 9 gives step 5 and 32000 ms. From step 6 on the limit is returned directly,
    // which also keeps the shift from overflowing.
    const int step = failures - FreeAttempts - 1; // 0 for the fourth refusal
    if (step >= 6)
        return MaxDelayMs;
    return std::min(MaxDelayMs, 1000 << step);
}

int LoginThrottle::refused() {
    ++m_failures;
    const int ms = delayAfter(m_failures);
    // An empty delay function skips the waiting, but the computed time is still returned.
    if (ms > 0 && m_delay)
        m_delay(ms);
    return ms;
}
