#pragma once
// The share facility. The Linux desktop has no share sheet: sharing reports failure, and callers
// fall back (texts are copied to the clipboard with a toast; files are saved where the user picks).
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

class ShareService {
public:
    virtual ~ShareService() = default;
    static ShareService& instance();
    // Replaces the platform's service (tests, or a platform that can share).
    static void setInstance(std::unique_ptr<ShareService> service);

    // True where the platform offers a share sheet.
    virtual bool canShare() const;
    // Hands a text to the share sheet; false when there is none.
    virtual bool shareText(const QString& text);
    // Hands a file to the share sheet; false when there is none.
    virtual bool shareFile(const QString& path, const QString& mimeType);

    // Shares bytes as a file named fileName; without a share sheet, asks where to save them
    // (fileName offered as the name) and writes them there. onDone gets the path written, or an
    // empty text when the user cancelled, or nothing was written (then errorText tells why).
    void shareOrSave(QWidget* parent, const QByteArray& bytes, const QString& fileName, const QString& mimeType,
                     std::function<void(const QString& path, const QString& errorText)> onDone = {});
};
