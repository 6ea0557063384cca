#pragma once
// The stand-in's TLS certificates: a CA and a server certificate for 127.0.0.1 and localhost, made
// with openssl on first run in the given folder and reused afterwards. Clients trust the CA file.
#include <QString>
#include <optional>

struct CertificateFiles {
    QString caFile;
    QString certFile;
    QString keyFile;
};

namespace certificates {
// The files in dir, made when missing or when the server certificate expires within a day.
std::optional<CertificateFiles> ensure(const QString& dir, QString* error);
}
