#include "widgets/form/custom_form_input.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyle>
#include <utility>

#include "widgets/dialog/overlay_layers.h"
#include "widgets/form/line_edit_direction.h"
#include "widgets/theme/theme.h"

namespace {
constexpr int kInputRadius = 8;
// The caret is brought into view with this much room below the field.
constexpr int kCaretScrollPadding = 100;
}  // namespace

FormLineEdit::FormLineEdit(CustomFormInput* owner) : QLineEdit(owner), _owner(owner) {
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setAutoFillBackground(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
}

void FormLineEdit::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        event->accept();
        _owner->_handleEditingComplete();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void FormLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _owner->_options.onTap)
        _owner->_options.onTap();
}

void FormLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    _owner->update();
    _owner->_scrollFocusedFieldIntoView();
}

void FormLineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    _owner->update();
}

void FormLineEdit::hideEvent(QHideEvent* event) {
    QLineEdit::hideEvent(event);
    // The window minimised keeps the trader in the field.
    if (!event->spontaneous()) _owner->_handleHidden();
}

bool FormLineEdit::moveFocus(bool next) { return keyboard::moveFocus(this, next) && !hasFocus(); }

CustomFormInput::CustomFormInput(CustomFormInputOptions options, QWidget* parent)
    : QFrame(parent), _options(std::move(options)) {
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(Theme::font());
    _edit = new FormLineEdit(this);
    _edit->setObjectName(QStringLiteral("input"));
    _edit->setFont(Theme::font());
    setFocusProxy(_edit);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(_options.dense ? 4 : 8);
    if (_options.prefixIcon) {
        _options.prefixIcon->setParent(this);
        _options.prefixIcon->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(_options.prefixIcon, 0, Qt::AlignVCenter);
    }
    layout->addWidget(_edit, 1);
    _updateMargins();

    if (_isNumericOrPhoneKeyboard() || !_options.inputFormatters.isEmpty()) _edit->setLayoutDirection(Qt::LeftToRight);
    followLayoutDirection(_edit, _options.textAlign | Qt::AlignVCenter);
    _edit->setReadOnly(_options.readOnly);
    if (_options.focusOrder) _edit->setProperty(FocusTraversalGroup::kOrderProperty, *_options.focusOrder);

    if (!_options.focusNode) _ownFocusNode = new FocusNode(this);
    FocusNode* node = _effectiveFocusNode();
    node->attach(_edit);
    node->setSkipTraversal(_options.readOnly);
    connect(node, &FocusNode::focusChanged, this, &CustomFormInput::_handleFocusChange);

    connect(_edit, &QLineEdit::textEdited, this, &CustomFormInput::_onTextEdited);
    if (_options.controller) {
        _bindController(_options.controller);
    } else if (_options.initialValue) {
        _edit->setText(*_options.initialValue);
    }
    _lastText = _enteredText = _edit->text();
}

CustomFormInput::~CustomFormInput() {
    // The caller's node outlives the field: leave it unbound. The own node dies with the field.
    if (FocusNode* node = _effectiveFocusNode()) {
        disconnect(node, nullptr, this, nullptr);
        node->detach(_edit);
    }
}

QString CustomFormInput::text() const { return _edit->text(); }

void CustomFormInput::setText(const QString& text) {
    _edit->setText(text);
    _programChanged(text);
    if (_controller) _controller->setText(text);
}

void CustomFormInput::_programChanged(const QString& text) {
    _lastText = text;
    if (!_edit->hasFocus()) _enteredText = text;
    if (!_typedSinceFocus) _focusText = text;
}

bool CustomFormInput::restoreEnteredText() {
    if (_typedSinceFocus || !_edit->text().isEmpty() || _enteredText.isEmpty()) return false;
    setText(_enteredText);
    return true;
}

bool CustomFormInput::_isNumericOrPhoneKeyboard() const {
    return ArabicToEnglishNumberFormatter::isNumericOrPhoneKeyboard(_options.keyboardType);
}

TextInputFormatterList CustomFormInput::_effectiveInputFormatters() const {
    if (!_options.inputFormatters.isEmpty()) return _options.inputFormatters;
    return _isNumericOrPhoneKeyboard() ? ArabicToEnglishNumberFormatter::formattersFor(_options.keyboardType)
                                       : TextInputFormatterList{};
}

void CustomFormInput::_onTextEdited(const QString& text) {
    const TextInputFormatterList formatters = _effectiveInputFormatters();
    QString result = text;
    if (!formatters.isEmpty()) {
        const int cursor = _edit->cursorPosition();
        const TextEditingValue oldValue = TextEditingValue::collapsed(_lastText, _lastCursor);
        const TextEditingValue newValue = TextEditingValue::collapsed(text, cursor);
        const TextEditingValue formatted = applyFormatters(formatters, oldValue, newValue);
        if (formatted.text != text) {
            _edit->setText(formatted.text);
            _edit->setCursorPosition(std::clamp(formatted.selectionExtent, 0, int(formatted.text.size())));
        } else if (formatted.selectionExtent != cursor && formatted.selectionExtent >= 0) {
            _edit->setCursorPosition(std::min(formatted.selectionExtent, int(formatted.text.size())));
        }
        result = formatted.text;
    }
    // A filtered keystroke or a selection retyped as it was leaves the text as it was: no change.
    const bool changed = result != _lastText;
    _lastText = result;
    _lastCursor = _edit->cursorPosition();
    if (!changed) return;
    _typedSinceFocus = true;
    setErrorShown(false);
    if (_controller) _controller->setText(result);
    if (_options.onChanged) _options.onChanged(result);
}

void CustomFormInput::_bindController(TextController* controller) {
    for (const auto& c : _controllerConnections) disconnect(c);
    _controllerConnections.clear();
    _controller = controller;
    if (!controller || controller->isReleased()) {
        _controller = nullptr;
        return;
    }
    if (_edit->text() != controller->text()) _edit->setText(controller->text());
    _programChanged(_edit->text());
    _controllerConnections << connect(controller, &TextController::textChanged, this, [this](const QString& text) {
        if (_edit->text() == text) return;
        _edit->setText(text);
        _programChanged(text);
    });
    // A released controller belongs to a replaced form: stop using it, keep what is shown.
    _controllerConnections << connect(controller, &TextController::released, this, [this] { _bindController(nullptr); });
}

void CustomFormInput::setController(TextController* controller) {
    _options.controller = controller;
    _bindController(controller);
}

void CustomFormInput::setReadOnly(bool readOnly) {
    if (readOnly == _options.readOnly) return;
    _options.readOnly = readOnly;
    _edit->setReadOnly(readOnly);
    _effectiveFocusNode()->setSkipTraversal(readOnly);
    update();
}

void CustomFormInput::setLabel(const std::optional<QString>& label) {
    _options.label = label;
    _updateMargins();
    updateGeometry();
    update();
}

void CustomFormInput::setShowBorder(bool showBorder) {
    _options.showBorder = showBorder;
    update();
}

void CustomFormInput::setFocusOrder(std::optional<double> order) {
    _options.focusOrder = order;
    _edit->setProperty(FocusTraversalGroup::kOrderProperty, order ? QVariant(*order) : QVariant());
}

void CustomFormInput::setErrorShown(bool shown) {
    if (_errorShown == shown) return;
    _errorShown = shown;
    update();
}

void CustomFormInput::_handleFocusChange(bool hasFocus) {
    // On a desktop window no on-screen keyboard covers the field, so there is nothing to lift
    // above it; caret scrolling (on focus in) keeps the field in view.
    if (hasFocus) {
        // Back from a layer opened over the field (a question, the calendar): the trader is still
        // in the field, typing it as before.
        if (std::exchange(_leavePutOff, false)) return;
        _focusText = _edit->text();
        _typedSinceFocus = false;
        return;
    }
    // A field being destroyed or hidden with its form (a store or a language switch rebuilds the
    // form, a closed page deletes it) is not left by the trader: what its work would reach may be
    // half gone. A field hidden whole has done its work as it was hidden (_handleHidden).
    if (keyboard::isGoing(_edit)) return;
    // Nor is a field under a layer that took the focus: the layer gives it back when it closes
    // ("discard edits?" answered no keeps the text as typed). Should the field be hidden or closed
    // before that (a page opened over the form, a rebuilt form), the report is made then.
    if (overlay_layers::covers(_edit)) {
        _leavePutOff = true;
        return;
    }
    _reportLeft();
}

void CustomFormInput::_reportLeft() {
    _leavePutOff = false;
    if (_options.onFocusLost)
        _options.onFocusLost(_controller ? std::optional<QString>(_controller->text()) : std::nullopt);
    _enteredText = _edit->text();
}

void CustomFormInput::finishLeaving() {
    if (_leavePutOff && !keyboard::isBeingDestroyed(_edit)) _leaveNow();
}

void CustomFormInput::_leaveNow() {
    _reportLeft();
    // Typed again from here, should the trader come back.
    _focusText = _edit->text();
    _typedSinceFocus = false;
}

QHash<QString, QWidget*> CustomFormInput::heldByLayer(const QWidget* root) {
    QHash<QString, QWidget*> held;
    if (!root) return held;
    for (CustomFormInput* field : root->findChildren<CustomFormInput*>())
        if (field->leavePutOff() && !field->objectName().isEmpty()) held.insert(field->objectName(), field->lineEdit());
    return held;
}

void CustomFormInput::handOverHeld(const QHash<QString, QWidget*>& held, const QWidget* root) {
    if (!root) return;
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        for (CustomFormInput* successor : root->findChildren<CustomFormInput*>(it.key()))
            if (successor->lineEdit() != it.value()) overlay_layers::handOver(it.value(), successor->lineEdit());
}

void CustomFormInput::_handleHidden() {
    // Hidden whole (its page under another, its card closed, its editor closed) while the trader
    // was in it or in a layer over it: the field is left now, while what its work reaches is whole.
    // The focus moves on only after the hide, and that move finds the field gone.
    if (!keyboard::isBeingDestroyed(_edit) && (_leavePutOff || _edit->hasFocus())) _leaveNow();
}

void CustomFormInput::_handleEditingComplete() {
    switch (_options.textInputAction) {
    case TextInputAction::Next:
        _moveToNextOrDismiss();
        break;
    case TextInputAction::Previous:
        _moveToPreviousOrDismiss();
        break;
    default:
        _edit->clearFocus();
        break;
    }
}

void CustomFormInput::_moveToNextOrDismiss() {
    if (!_edit->moveFocus(true)) _edit->clearFocus();
}

void CustomFormInput::_moveToPreviousOrDismiss() {
    if (!_edit->moveFocus(false)) _edit->clearFocus();
}

void CustomFormInput::_scrollFocusedFieldIntoView() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            if (area->widget() && area->widget()->isAncestorOf(this)) {
                area->ensureWidgetVisible(this, 16, kCaretScrollPadding);
                return;
            }
        }
    }
}

int CustomFormInput::_labelHeight() const {
    if (!_options.label || _options.label->isEmpty()) return 0;
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    return QFontMetrics(f).height();
}

void CustomFormInput::_updateMargins() {
    const int h = _options.dense ? 8 : 12;
    const int v = _options.dense ? 3 : 7;
    const int top = _labelHeight() > 0 ? _labelHeight() / 2 + v + 1 : v + 1;
    layout()->setContentsMargins(h, top, h, v + 1);
}

QSize CustomFormInput::sizeHint() const {
    const QMargins m = layout()->contentsMargins();
    const int editHeight = std::max(_edit->sizeHint().height(),
                                    _options.prefixIcon ? _options.prefixIcon->sizeHint().height() : 0);
    const int labelWidth = _labelHeight() > 0 ? QFontMetrics(font()).horizontalAdvance(*_options.label) + 40 : 0;
    return {std::max(160, labelWidth), editHeight + m.top() + m.bottom()};
}

QSize CustomFormInput::minimumSizeHint() const { return {80, sizeHint().height()}; }

void CustomFormInput::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int labelH = _labelHeight();
    const bool focused = _edit->hasFocus();
    QRectF box = QRectF(rect()).adjusted(1, labelH > 0 ? labelH / 2.0 : 1, -1, -1);
    painter.setPen(Qt::NoPen);
    // A field the trader cannot type into (view mode, a computed figure) looks it: a muted fill, as
    // a locked picker has.
    painter.setBrush(_options.readOnly ? AppColors::surfaceMuted : palette().color(QPalette::Base));
    painter.drawRoundedRect(box, kInputRadius, kInputRadius);
    const bool outlined = focused || _options.showBorder || _errorShown;
    if (outlined) {
        const QColor color = _errorShown ? AppColors::danger : focused ? AppColors::primary : AppColors::border;
        QPen pen(color, focused || _errorShown ? 2.0 : 1.0);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kInputRadius, kInputRadius);
    }
    if (labelH > 0) {
        QFont f = font();
        f.setPointSizeF(f.pointSizeF() * 0.85);
        painter.setFont(f);
        const QFontMetrics fm(f);
        const int inset = _options.dense ? 8 : 12;
        const int maxWidth = std::max(0, width() - 2 * inset - 8);
        const QString shown = fm.elidedText(*_options.label, Qt::ElideRight, maxWidth);
        const int w = fm.horizontalAdvance(shown) + 8;
        const QRect logical(inset, 0, w, labelH);
        const QRect notch = QStyle::visualRect(layoutDirection(), rect(), logical);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Window));
        if (outlined) painter.fillRect(notch, palette().color(QPalette::Base));
        painter.setPen(_errorShown ? AppColors::danger : focused ? AppColors::primary : AppColors::textMuted);
        painter.drawText(notch, Qt::AlignCenter, shown);
    }
}

void CustomFormInput::mousePressEvent(QMouseEvent* event) {
    // The whole box belongs to the field: a press on its margin or prefix focuses the editor.
    if (event->button() == Qt::LeftButton) _edit->setFocus(Qt::MouseFocusReason);
    QFrame::mousePressEvent(event);
}

void CustomFormInput::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _options.onTap)
        _options.onTap();
}

void CustomFormInput::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange && layout()) {
        _updateMargins();
        updateGeometry();
    }
}
