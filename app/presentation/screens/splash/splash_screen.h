#pragma once
// The first screen of every start: a 2400 ms entrance of the icon and the brand while the store
// update check runs and the stored session is restored, then the next entry screen (language
// selection on a first run, the login screen when no user is stored, the home page otherwise).
#include <QFuture>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

#include "platform/update_check.h"

class QDialog;
class QFrame;
class QGraphicsOpacityEffect;
class QLabel;

class SplashScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 2400;
    // The brand and the subtitle are fixed texts, shown alike in both languages.
    static inline const QString kBrandTitle = QStringLiteral("Tavrilo");
    static inline const QString kSubtitle = QStringLiteral("ERP PLATFORM");

    explicit SplashScreen(QWidget* parent = nullptr);
    // The entrance's clock (the gallery pictures its last frame).
    QVariantAnimation& controller() { return _controller; }

private:
    void applyFrame(qreal ms);
    void navigateToNextScreen();
    void replaceWithNextScreen();
    void showRequiredUpdateDialog(const AppUpdateInfo& info);
    void openAppStore(const AppUpdateInfo& info);

    QFuture<std::optional<AppUpdateInfo>> _appUpdateCheck;
    QVariantAnimation _controller;
    QWidget* _iconHolder;
    QLabel* _icon;
    QGraphicsOpacityEffect* _iconOpacity;
    QWidget* _nameHolder;
    QLabel* _name;
    QGraphicsOpacityEffect* _nameOpacity;
    QWidget* _dividerHolder;
    QFrame* _divider;
    QWidget* _subtitleHolder;
    QLabel* _subtitle;
    QGraphicsOpacityEffect* _subtitleOpacity;
    QPointer<QDialog> _updateDialog;
};
