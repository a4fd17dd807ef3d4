/*
 * Builds a small certificate chain by running openssl step by step: two self-signed CAs, a server
 * key with its signing request, then the server certificate signed by the first CA. Later steps
 * read files that earlier ones left in the temporary folder, so their order is fixed. The first
 * failure ends the constructor with m_ok still false and the reason in m_error.
 */
#include "TestCertificates.h"

#include <QFile>
#include <QProcess>

namespace {

// A file that cannot be opened gives no bytes, hence a null certificate or key, which the
// constructor checks for.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TestCertificates::TestCertificates() {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    const QString ecKey = QStringLiteral("ec");
    const QString curve = QStringLiteral("ec_paramgen_curve:prime256v1");
    // The name becomes both file names, so "ca" and "other-ca" must match what caFile() and
    // otherCaFile() return.
    auto ca = [&](const QString& name, const QString& cn) {
        return run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                    ecKey, QStringLiteral("-pkeyopt"), curve, QStringLiteral("-nodes"),
                    QStringLiteral("-keyout"), m_dir.filePath(name + QStringLiteral(".key")),
                    QStringLiteral("-out"), m_dir.filePath(name + QStringLiteral(".pem")),
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                    QStringLiteral("/CN=") + cn, QStringLiteral("-addext"),
                    QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                    QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
    };
    if (!ca(QStringLiteral("ca"), QStringLiteral("Quillora Test CA")) ||
        !ca(QStringLiteral("other-ca"), QStringLiteral("Quillora Other Test CA")))
        return;
    const QString csr = m_dir.filePath(QStringLiteral("server.csr"));
    // Clients compare the host with subjectAltName, and an address needs an IP entry there; the
    // common name alone would not do for 127.0.0.1.
    if (!run({QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-newkey"), ecKey,
              QStringLiteral("-pkeyopt"), curve, QStringLiteral("-nodes"),
              QStringLiteral("-keyout"), serverKeyFile(), QStringLiteral("-out"), csr,
              QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
              QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")}))
        return;
    // Without copy_extensions the signed certificate would lose the request's subjectAltName.
    if (!run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), csr,
              QStringLiteral("-CA"), caFile(), QStringLiteral("-CAkey"),
              m_dir.filePath(QStringLiteral("ca.key")), QStringLiteral("-CAcreateserial"),
              QStringLiteral("-copy_extensions"), QStringLiteral("copy"), QStringLiteral("-days"),
              QStringLiteral("2"), QStringLiteral("-out"), serverCertificateFile()}))
        return;
    m_certificate = QSslCertificate(readAll(serverCertificateFile()), QSsl::Pem);
    m_key = QSslKey(readAll(serverKeyFile()), QSsl::Ec, QSsl::Pem);
    if (m_certificate.isNull() || m_key.isNull()) {
        m_error = QStringLiteral("the certificate or key made by openssl cannot be read");
        return;
    }
    m_ok = true;
}

bool TestCertificates::run(const QStringList& arguments) {
    QProcess openssl;
    // openssl explains its failures on standard error; merged, that text reaches m_error.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        // Both values go into one arg() call, so a percent sign in the arguments is not taken for
        // a placeholder.
        m_error = QStringLiteral("openssl %1: %2")
                      .arg(arguments.join(u' '), QString::fromLocal8Bit(openssl.readAll()));
        return false;
    }
    return true;
}

const TestCertificates& TestCertificates::shared() {
    // Made on the first call and kept until the process ends; a failed set is kept too, not tried
    // again.
    static const TestCertificates certificates;
    return certificates;
}
