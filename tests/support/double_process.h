#pragma once
// The real service stand-in program, started for a test: it reads the READY line for the port and
// the CA file, and stops the program when it goes.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class DoubleProcess {
public:
    // Starts the stand-in with the given fixture (the shipped one by default) and certificate folder
    // (a fresh one by default); false when it did not report READY.
    bool start(const QString& fixture = defaultFixture(), const QString& certDir = QString());
    // Arguments added to the next start (e.g. "--demo" for the richer data of `make run`).
    void setExtraArguments(const QStringList& arguments) { _extraArguments = arguments; }
    void stop();
    ~DoubleProcess() { stop(); }

    int port() const { return _port; }
    const QString& caFile() const { return _caFile; }
    const QString& certDir() const { return _certDir; }
    QString origin() const { return QStringLiteral("https://127.0.0.1:%1").arg(_port); }
    QString directoryUrl() const { return origin() + QStringLiteral("/api"); }
    QString errorOutput() { return QString::fromLocal8Bit(_process.readAllStandardError()); }

    // Where the build put the stand-in and where its fixture lies (defined in double_process.cpp
    // alone, so that no other file's compilation carries the checkout's path).
    static QString defaultFixture();
    static QString program();

private:
    QProcess _process;
    QTemporaryDir _ownDir;
    QString _certDir;
    QStringList _extraArguments;
    QString _caFile;
    int _port = 0;
};
