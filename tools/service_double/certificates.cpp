/*
 * Prepares the TLS files by running the openssl command line inside one folder. Existing files are
 * reused while all three are there and the server certificate has more than a day left; otherwise
 * the CA and the server certificate are made anew together, so clients must then load the new CA
 * file. The openssl steps hand their results on through files, so their order matters, and the
 * first failure ends the work with its reason in error.
 */
#include "certificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace certificates {
namespace {
bool runOpenssl(const QString& dir, const QStringList& args, QString* error) {
    QProcess process;
    process.setWorkingDirectory(dir);
    process.start(QStringLiteral("openssl"), args);
    // The wait, at most two minutes, also fails when the program could not start.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("openssl %1 failed: %2")
                     .arg(args.value(0), QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        // Replaces the general message, as a program that never ran has written no error text.
        if (process.error() == QProcess::FailedToStart) *error = QStringLiteral("openssl is not installed");
        return false;
    }
    return true;
}

// Also false when openssl cannot run; ensure then goes on to its steps, where runOpenssl reports
// the cause.
bool usable(const CertificateFiles& files) {
    for (const QString& path : {files.caFile, files.certFile, files.keyFile})
        if (!QFile::exists(path)) return false;
    QProcess check;
    // 86400 seconds is one day; openssl exits with 0 only if the certificate is still valid by
    // then.
    check.start(QStringLiteral("openssl"), {"x509", "-checkend", "86400", "-noout", "-in", files.certFile});
    return check.waitForFinished(30000) && check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0;
}
}  // namespace

std::optional<CertificateFiles> ensure(const QString& dirPath, QString* error) {
    QDir dir(dirPath);
    if (!dir.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("cannot create the certificate folder %1").arg(dirPath);
        return std::nullopt;
    }
    const QString d = dir.absolutePath();
    // The keys are made here: only the owner may look inside.
    QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    CertificateFiles files{d + "/ca.pem", d + "/server.pem", d + "/server.key"};
    if (usable(files)) return files;

    QFile ext(d + "/server.ext");
    if (!ext.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write in %1").arg(d);
        return std::nullopt;
    }
    // Clients match the address they connect to against subjectAltName, so both local names must
    // be listed.
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
              "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n");
    ext.close();
    // The CA comes first because the last step signs with its key; the second makes the request
    // that step signs.
    const QList<QStringList> steps{
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "3650", "-subj", "/CN=Nuvarel service stand-in CA",
         "-keyout", "ca.key", "-out", "ca.pem"},
        {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", "server.key", "-out", "server.csr"},
        {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-days", "825",
         "-extfile", "server.ext", "-out", "server.pem"},
    };
    for (const QStringList& step : steps)
        if (!runOpenssl(d, step, error)) return std::nullopt;
    for (const QString& key : {QStringLiteral("ca.key"), QStringLiteral("server.key")})
        QFile::setPermissions(d + "/" + key, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The signing request has no use once server.pem exists.
    QFile::remove(d + "/server.csr");
    return files;
}
}  // namespace certificates
