#pragma once
// Certificates for the loopback HTTPS servers, made when a test asks for them with the
// openssl command: a test CA and a server certificate it signs for 127.0.0.1 and localhost.
// A second, unrelated CA serves the tests in which the client must refuse the server.

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

class TestCertificates {
public:
    // Makes the files in a temporary folder of its own; ok() tells whether openssl succeeded
    // and error() why not.
    TestCertificates();

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }

    // PEM files: the CA that signed the server certificate, another CA that did not.
    QString caFile() const { return m_dir.filePath(QStringLiteral("ca.pem")); }
    QString otherCaFile() const { return m_dir.filePath(QStringLiteral("other-ca.pem")); }
    QString serverCertificateFile() const { return m_dir.filePath(QStringLiteral("server.pem")); }
    QString serverKeyFile() const { return m_dir.filePath(QStringLiteral("server.key")); }

    QSslCertificate serverCertificate() const { return m_certificate; }
    QSslKey serverKey() const { return m_key; }

    // One set per test process: making them costs a few openssl runs.
    static const TestCertificates& shared();

private:
    bool run(const QStringList& arguments);

    QTemporaryDir m_dir;
    bool m_ok = false;
    QString m_error;
    QSslCertificate m_certificate;
    QSslKey m_key;
};
