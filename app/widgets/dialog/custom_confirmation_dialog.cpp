/*
 * Builds a yes/no panel and turns the button pressed into a QFuture<bool>. The widget itself
 * closes nothing: its buttons only run the two callbacks it was given, and show() makes those
 * callbacks finish the ModalOverlay that hosts it. The overlay's finished signal then fills a
 * promise shared with a handler for the overlay's destruction, so either path gives the waiting
 * caller a single result.
 */
#include "widgets/dialog/custom_confirmation_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/localization.h"
#include "widgets/dialog/modal_overlay.h"
#include "widgets/theme/plain_text.h"

CustomConfirmationDialog::CustomConfirmationDialog(const QString& title, const QString& message,
                                                   const QString& confirmText, const QString& cancelText,
                                                   std::function<void()> onConfirm, std::function<void()> onCancel,
                                                   const QColor& confirmColor, const QColor& cancelColor,
                                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("confirmationDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    auto* titleLabel = plainLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    titleLabel->setFont(Theme::font(Theme::kBaseFontPointSize + 2, true));
    titleLabel->setWordWrap(true);
    layout->addWidget(titleLabel);
    auto* messageLabel = plainLabel(message, this);
    messageLabel->setObjectName(QStringLiteral("dialogMessage"));
    messageLabel->setWordWrap(true);
    messageLabel->setFont(Theme::font());
    layout->addWidget(messageLabel);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto makeButton = [this](const QString& text, const QColor& color, const char* name) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setFont(Theme::font(Theme::kBaseFontPointSize, true));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                             " border-radius: 6px; padding: 8px 14px; }"
                                             "QPushButton:hover { background: %2; }")
                                  .arg(color.name(), AppColors::surfaceMuted.name()));
        return button;
    };
    // Cancel is created before confirm and so comes earlier in the focus chain;
    // ModalOverlay::open() stops at the first widget that takes Tab, so Space pressed at once
    // answers false.
    auto* cancel = makeButton(cancelText, cancelColor, "cancelButton");
    auto* confirm = makeButton(confirmText, confirmColor, "confirmButton");
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    // Calling an empty std::function throws, so a button built without a callback simply does
    // nothing when clicked.
    connect(cancel, &QPushButton::clicked, this, [onCancel = std::move(onCancel)] {
        if (onCancel) onCancel();
    });
    connect(confirm, &QPushButton::clicked, this, [onConfirm = std::move(onConfirm)] {
        if (onConfirm) onConfirm();
    });
}

QFuture<bool> CustomConfirmationDialog::show(QWidget* context, const QString& title, const QString& message,
                                             const QString& confirmText, const QString& cancelText) {
    // QPromise can be moved but not copied; the shared pointer lets both handlers below hold it
    // after show() has returned.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    // With no window to cover, the future comes back already finished with false.
    if (!context) {
        promise->addResult(false);
        promise->finish();
        return future;
    }
    auto* overlay = new ModalOverlay(context);
    // The dialog is a child of the overlay's panel and is deleted with it, so the overlay pointer
    // held by both callbacks is valid whenever a button can be clicked.
    auto* dialog = new CustomConfirmationDialog(
        title, message, confirmText, cancelText, [overlay] { overlay->finish(true); },
        [overlay] { overlay->finish(false); }, AppColors::danger, AppColors::neutral, overlay->panel());
    overlay->panelLayout()->addWidget(dialog);
    QObject::connect(overlay, &ModalOverlay::finished, overlay, [promise](const QVariant& result) {
        // Escape or an outside click finishes with an invalid QVariant, read here as false;
        // finish(true) from the confirm button gives true.
        promise->addResult(result.isValid() && result.toBool());
        promise->finish();
    });
    // A window closed while the dialog shows answers false.
    QObject::connect(overlay, &QObject::destroyed, [promise] {
        // After a normal answer the overlay still deletes itself and this runs second; the check
        // keeps it from adding to a finished promise.
        if (promise->future().isFinished()) return;
        promise->addResult(false);
        promise->finish();
    });
    overlay->open();
    return future;
}

QFuture<bool> CustomConfirmationDialog::askDiscardEdits(QWidget* context) {
    // The buttons say what they do: "Discard" drops the typed edits, "Keep editing" (the first
    // button, which has the focus, and Escape) keeps them.
    return show(context, tx(QStringLiteral("dialog.discard_edits")), tx(QStringLiteral("message.discard_edits")),
                tx(QStringLiteral("button.discard")), tx(QStringLiteral("button.keep_editing")));
}
