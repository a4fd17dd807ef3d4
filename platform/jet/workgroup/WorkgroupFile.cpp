/*
 * Keeps user accounts in a text file and checks passwords against their salted hashes. Nothing is
 * held between calls: verify() reads the accounts and derives a hash for the matching one, while
 * addAccount() reads them all, changes the list in memory and writes the whole file again.
 * readAccounts() is strict, and one bad line makes it fail, so neither a check nor a change goes
 * through on a damaged file.
 */
#include "WorkgroupFile.h"

#include "UserFileWriter.h"
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QUrl>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

const QByteArray kHeader = "QUILLORA-WORKGROUP 1";
const QByteArray kAccount = "account";
const QByteArray kMethod = "pbkdf2-sha256";
// Stored with each account, so a new value applies to passwords set from then on, and older lines
// still verify with their own count.
constexpr int kIterations = 100000;
constexpr int kSaltBytes = 16;
// readAccounts() demands exactly this length; another value would make existing accounts count as
// damaged.
constexpr int kHashBytes = 32;

struct Account {
    QString user;
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// Returns an empty array when OpenSSL fails, which addAccount() reports and verify() treats as no
// match.
QByteArray deriveHash(const QString& password, const QByteArray& salt, int iterations) {
    const QByteArray secret = password.toUtf8();
    QByteArray out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), kHashBytes,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        return {};
    return out;
}

// Reads the accounts; false when the file is missing or not a workgroup file.
bool readAccounts(const QString& path, QList<Account>* accounts, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(
            error,
            QStringLiteral("Cannot open the workgroup file %1: %2").arg(path, file.errorString()));
        return false;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    // split() yields one element even for an empty file, which then fails the header test.
    // Trimming lets lines that end in CR LF pass.
    if (lines.isEmpty() || lines.first().trimmed() != kHeader) {
        setError(error, QStringLiteral("%1 is not a workgroup file of this version.").arg(path));
        return false;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        // A blank can part the fields because the user name is percent-encoded. The size is tested
        // first, so the at() calls below stay within the six parts.
        const QList<QByteArray> parts = line.split(' ');
        bool ok = parts.size() == 6 && parts.at(0) == kAccount && parts.at(2) == kMethod;
        Account account;
        if (ok) {
            account.user = QUrl::fromPercentEncoding(parts.at(1));
            account.iterations = parts.at(3).toInt(&ok);
            account.salt = QByteArray::fromHex(parts.at(4));
            account.hash = QByteArray::fromHex(parts.at(5));
            // fromHex() skips characters that are no hex digits, so the length is what shows a cut
            // or garbled hash: 60 digits give 30 bytes, not 32.
            ok = ok && account.iterations > 0 && !account.salt.isEmpty() &&
                 account.hash.size() == kHashBytes;
        }
        if (!ok) {
            setError(error, QStringLiteral("Line %1 of the workgroup file %2 is damaged.")
                                .arg(i + 1)
                                .arg(path));
            return false;
        }
        accounts->append(account);
    }
    return true;
}

bool writeAccounts(const QString& path, const QList<Account>& accounts, QString* error) {
    QByteArray text = kHeader + '\n';
    for (const Account& account : accounts) {
        text += kAccount + ' ' + QUrl::toPercentEncoding(account.user) + ' ' + kMethod + ' ' +
                QByteArray::number(account.iterations) + ' ' + account.salt.toHex() + ' ' +
                account.hash.toHex() + '\n';
    }
    // Only hashes are stored, yet the file is nobody else's business.
    UserFileWriter file;
    // The chain stops at the first failure, so commit() runs only after write() has succeeded.
    if (!file.open(path, UserFileWriter::Access::OwnerOnly) || !file.write(text) ||
        !file.commit()) {
        setError(error,
                 QStringLiteral("Cannot write the workgroup file: %1").arg(file.errorString()));
        return false;
    }
    return true;
}

} // namespace

bool WorkgroupFile::create(const QString& path, QString* error) {
    if (QFileInfo::exists(path)) {
        setError(error, QStringLiteral("The file %1 exists already.").arg(path));
        return false;
    }
    return writeAccounts(path, {}, error);
}

bool WorkgroupFile::addAccount(const QString& path, const QString& user, const QString& password,
                               QString* error) {
    if (user.trimmed().isEmpty()) {
        setError(error, QStringLiteral("An account needs a user name."));
        return false;
    }
    // Reading first also leaves a foreign or damaged file unchanged, since a failure returns
    // before any write.
    QList<Account> accounts;
    if (!readAccounts(path, &accounts, error))
        return false;
    Account account;
    account.user = user;
    account.iterations = kIterations;
    account.salt.resize(kSaltBytes);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(account.salt.data()), kSaltBytes) != 1) {
        setError(error, QStringLiteral("No random numbers for the password salt."));
        return false;
    }
    account.hash = deriveHash(password, account.salt, account.iterations);
    if (account.hash.isEmpty()) {
        setError(error, QStringLiteral("Cannot hash the password."));
        return false;
    }
    // A match takes over the whole new record, including the spelling of the name: adding "admin"
    // turns "Admin" into "admin".
    bool replaced = false;
    for (Account& existing : accounts) {
        if (existing.user.compare(user, Qt::CaseInsensitive) == 0) {
            existing = account;
            replaced = true;
        }
    }
    if (!replaced)
        accounts.append(account);
    return writeAccounts(path, accounts, error);
}

bool WorkgroupFile::verify(const QString& path, const QString& user, const QString& password) {
    QList<Account> accounts;
    if (!readAccounts(path, &accounts, nullptr))
        return false;
    for (const Account& account : accounts) {
        if (account.user.compare(user, Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray hash = deriveHash(password, account.salt, account.iterations);
        // The sizes are compared first because CRYPTO_memcmp reads hash.size() bytes from both
        // arrays. Its running time does not depend on where they differ.
        return hash.size() == account.hash.size() &&
               CRYPTO_memcmp(hash.constData(), account.hash.constData(), hash.size()) == 0;
    }
    return false;
}
