#include "support/double_process.h"

#include <QDeadlineTimer>

bool DoubleProcess::start(const QString& fixture, const QString& certDir) {
    _certDir = certDir.isEmpty() ? _ownDir.filePath(QStringLiteral("certs")) : certDir;
    _process.start(program(), QStringList{"--port", "0", "--fixture", fixture, "--cert-dir", _certDir, "--quiet"} +
                                  _extraArguments);
    if (!_process.waitForStarted(10000)) return false;
    QByteArray out;
    QDeadlineTimer deadline(60000);
    while (!out.contains('\n') && !deadline.hasExpired()) {
        if (_process.state() != QProcess::Running) return false;
        _process.waitForReadyRead(200);
        out += _process.readAllStandardOutput();
    }
    // A line such as "READY 41873 /tmp/ca.pem" gives port 41873 and that CA path.
    const QList<QByteArray> words = out.trimmed().split(' ');
    if (words.size() != 3 || words[0] != "READY") return false;
    _port = words[1].toInt();
    _caFile = QString::fromLocal8Bit(words[2]);
    return _port > 0;
}

// Does nothing when the process is not running, so the destructor may follow an explicit stop.
void DoubleProcess::stop() {
    if (_process.state() == QProcess::NotRunning) return;
    _process.terminate();
    if (!_process.waitForFinished(5000)) {
        _process.kill();
        _process.waitForFinished(5000);
    }
}

QString DoubleProcess::defaultFixture() { return QStringLiteral(NUVAREL_DOUBLE_FIXTURE); }
QString DoubleProcess::program() { return QStringLiteral(NUVAREL_SERVICE_DOUBLE); }
