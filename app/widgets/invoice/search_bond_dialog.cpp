/*
 * Asks for a document number in a modal overlay and delivers it through a future. The search
 * button and Enter both pass the field's raw text to the overlay, whose finished signal leads to
 * normalise and then to the promise. Cancelling, typing blanks and losing the overlay all end in
 * none, so the future completes on each of these paths. searchBondNumber chains a screen's
 * callback to that future.
 */
#include "widgets/invoice/search_bond_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/arabic_to_english_number_formatter.h"
#include "platform/continuation.h"
#include "platform/localization.h"
#include "widgets/dialog/modal_overlay.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/theme/theme.h"

namespace {
// Enter in the field answers the dialog with what was typed.
class SubmitOnEnter : public QObject {
public:
    SubmitOnEnter(QObject* parent, std::function<void()> submit) : QObject(parent), _submit(std::move(submit)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Both the main Enter key and the one on the number pad submit; other events go on to the
        // base filter.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                _submit();
                // Returning true consumes the key, so the field doesn't handle the same press
                // again.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> _submit;
};
}  // namespace

std::optional<QString> SearchBondDialog::normalise(const QString& text) {
    // Trimmed again after the conversion, so that the test for emptiness sees no blank the
    // conversion may have left at either end.
    const QString number = ArabicToEnglishNumberFormatter::convert(text.trimmed()).trimmed();
    if (number.isEmpty()) return std::nullopt;
    return number;
}

QFuture<std::optional<QString>> SearchBondDialog::show(QWidget* context, const QString& titleKey, const QString& hintKey) {
    // The promise is shared because the connections below hold copies of the lambda that answers
    // it, and they outlive this call.
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    auto answer = [promise](std::optional<QString> number) {
        // The overlay's finished signal and its later destruction both arrive here; the first
        // answer counts and the second is dropped.
        if (promise->future().isFinished()) return;
        promise->addResult(std::move(number));
        promise->finish();
    };
    // With no window to open over, the caller gets a future that is already finished with none.
    if (!context) {
        answer(std::nullopt);
        return promise->future();
    }
    auto* overlay = new ModalOverlay(context, 380);
    auto* panel = new QWidget(overlay->panel());
    panel->setObjectName(QStringLiteral("searchBondDialog"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    auto* title = new QLabel(tx(titleKey), panel);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setFont(Theme::font(Theme::kBaseFontPointSize + 2, true));
    title->setWordWrap(true);
    layout->addWidget(title);
    CustomFormInputOptions options;
    options.label = tx(hintKey);
    options.keyboardType = TextInputType::number();
    options.textInputAction = TextInputAction::Search;
    auto* field = new CustomFormInput(options, panel);
    field->setObjectName(QStringLiteral("searchBondField"));
    layout->addWidget(field);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(tx(QStringLiteral("button.cancel")), panel);
    cancel->setObjectName(QStringLiteral("searchBondCancel"));
    Theme::setRole(cancel, "neutral-text");
    auto* search = new QPushButton(tx(QStringLiteral("button.search")), panel);
    search->setObjectName(QStringLiteral("searchBondSearch"));
    Theme::setRole(search, "filled");
    buttons->addWidget(cancel);
    buttons->addWidget(search);
    layout->addLayout(buttons);
    overlay->panelLayout()->addWidget(panel);

    // The overlay answers with the raw text; an invalid answer (Escape, a click outside) is a cancel.
    auto submit = [overlay, field] { overlay->finish(field->text()); };
    // The filter is a child of the field, so it lives exactly as long as the field it watches and
    // needs no other owner.
    field->lineEdit()->installEventFilter(new SubmitOnEnter(field, submit));
    QObject::connect(search, &QPushButton::clicked, overlay, submit);
    QObject::connect(cancel, &QPushButton::clicked, overlay, [overlay] { overlay->finish(); });
    QObject::connect(overlay, &ModalOverlay::finished, overlay, [answer](const QVariant& result) {
        // A blank field arrives as a valid but empty string, which normalise also turns into none;
        // callers can't tell it from a cancel.
        answer(result.isValid() ? normalise(result.toString()) : std::nullopt);
    });
    // An overlay destroyed before it finished still completes the future, so that nobody waits on
    // it forever.
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer(std::nullopt); });
    overlay->open();
    field->lineEdit()->setFocus(Qt::OtherFocusReason);
    return promise->future();
}

// The continuation is tied to the screen, which is why the lambda may keep a plain pointer to it.
// onNumber runs at most once per call, with a number that is not empty.
void searchBondNumber(QWidget* screen, const QString& titleKey, const QString& hintKey,
                      std::function<void(const QString&)> onNumber) {
    // The screen may be gone by the time the dialog closes: then nothing more happens.
    thenWhileAlive(screen, SearchBondDialog::show(screen, titleKey, hintKey),
                   [screen, onNumber = std::move(onNumber)](const std::optional<QString>& number) {
                       // A cancel leaves both the focus and the document on screen as they were.
                       if (!number) return;
                       // Only a focused widget inside the screen's own window loses the focus; one
                       // in another window keeps it.
                       if (QWidget* focused = QApplication::focusWidget(); focused && screen->window()->isAncestorOf(focused))
                           focused->clearFocus();
                       onNumber(*number);
                   });
}
