#pragma once
// The workgroup file: the accounts the workspace may open the database with. A small text file
// with a clear header and format version; passwords are kept only as salted PBKDF2-HMAC-SHA256
// hashes. Every change is written to a temporary file and renamed into place.
//
// Format (UTF-8, one line each):
//   QUILLORA-WORKGROUP 1
//   account <user, percent-encoded> pbkdf2-sha256 <iterations> <salt hex> <hash hex>

#include <QString>

class WorkgroupFile {
public:
    // Creates a file without accounts. Refuses to replace an existing file.
    static bool create(const QString& path, QString* error);
    // Adds an account, or gives an existing one (user names compare without regard to case)
    // the new password.
    static bool addAccount(const QString& path, const QString& user, const QString& password,
                           QString* error);
    // True when user and password match an account of the file.
    static bool verify(const QString& path, const QString& user, const QString& password);
};
