/*
 * Delivers bytes as a file by one of two routes: through a service that reports it can share, or
 * to a place the user picks in a save dialog. A share that fails at any step falls through to the
 * dialog. The base class declines every share, so the first route needs a subclass installed with
 * setInstance().
 */
#include "platform/share_service.h"

#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
std::unique_ptr<ShareService>& holder() {
    static std::unique_ptr<ShareService> service;
    return service;
}
}  // namespace

ShareService& ShareService::instance() {
    if (!holder()) holder() = std::make_unique<ShareService>();
    return *holder();
}

// Destroys the previous service, so references from instance() end here; null brings back the base
// class on next use.
void ShareService::setInstance(std::unique_ptr<ShareService> service) { holder() = std::move(service); }

bool ShareService::canShare() const { return false; }
bool ShareService::shareText(const QString&) { return false; }
bool ShareService::shareFile(const QString&, const QString&) { return false; }

void ShareService::shareOrSave(QWidget* parent, const QByteArray& bytes, const QString& fileName,
                               const QString& mimeType,
                               std::function<void(const QString&, const QString&)> onDone) {
    if (canShare()) {
        // The share sheet reads the file after this call returns, so it lives in the cache folder.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/share");
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + fileName;
        QSaveFile file(path);
        // The order matters: shareFile() runs only after commit() has put the complete file at
        // path.
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit() &&
            shareFile(path, mimeType)) {
            if (onDone) onDone(path, {});
            return;
        }
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    auto* dialog = new QFileDialog(parent, QString(), documents + QLatin1Char('/') + fileName);
    dialog->setObjectName(QStringLiteral("saveFileDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setMimeTypeFilters({mimeType});
    dialog->setDefaultSuffix(QFileInfo(fileName).suffix());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->selectFile(fileName);
    // open() returns at once, so the handlers keep their own copies of bytes and onDone instead of
    // referring to the caller's variables.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [bytes, onDone](const QString& path) {
        QSaveFile file(path);
        // A short write skips commit(), and QSaveFile then discards its temporary file, leaving an
        // existing file at path as it was.
        const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
        if (onDone) onDone(ok ? path : QString(), ok ? QString() : file.errorString());
    });
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [onDone] {
        if (onDone) onDone({}, {});
    });
    dialog->open();
}
