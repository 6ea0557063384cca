#pragma once
// The yes/no dialog: title, message, a grey cancel button and a red confirm button, in that order.
// show() answers through a future without blocking: true on confirm, false on cancel and when the
// dialog is dismissed (a click outside it, Escape).
#include <QColor>
#include <QFuture>
#include <QWidget>
#include <functional>

#include "widgets/theme/theme.h"

class CustomConfirmationDialog : public QWidget {
    Q_OBJECT
public:
    CustomConfirmationDialog(const QString& title, const QString& message, const QString& confirmText,
                             const QString& cancelText, std::function<void()> onConfirm, std::function<void()> onCancel,
                             const QColor& confirmColor = AppColors::danger, const QColor& cancelColor = AppColors::neutral,
                             QWidget* parent = nullptr);

    // Opens the dialog over the window of context. The callers translate their texts first.
    static QFuture<bool> show(QWidget* context, const QString& title, const QString& message,
                              const QString& confirmText, const QString& cancelText);
    // Asks whether typed edits may go ("dialog.discard_edits"): the one question of every screen
    // that holds edits before it leaves them. Its buttons are "button.keep_editing" (false; focused
    // on open, as Escape answers) and "button.discard" (true).
    static QFuture<bool> askDiscardEdits(QWidget* context);
};
