#pragma once
// A snack bar: a message bar along the bottom of the window, optionally with one action button;
// it closes by itself after a while, when its action is pressed, or when a new one is shown.
#include <QFrame>
#include <functional>

#include "widgets/feedback/toast.h"

class QLabel;
class QPushButton;

class SnackBar : public QFrame {
    Q_OBJECT
public:
    static constexpr int kDefaultDurationMs = 4000;

    static SnackBar* show(QWidget* anchor, const QString& message, ToastKind kind = ToastKind::Info,
                          const QString& actionText = {}, std::function<void()> onAction = {},
                          int durationMs = kDefaultDurationMs);

    QString message() const;
    QPushButton* actionButton() const { return _action; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SnackBar(QWidget* window, const QString& message, ToastKind kind, const QString& actionText,
             std::function<void()> onAction);
    void place();

    QLabel* _label = nullptr;
    QPushButton* _action = nullptr;
};
