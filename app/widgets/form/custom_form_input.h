#pragma once
// The one text field of every form: one look (font "Ara", outline while focused, a grey outline
// otherwise when showBorder), a floating label, digit normalisation and a character filter for
// number and phone fields (which are laid out left to right), Enter moving through the form in
// its numeric focus order, read-only fields that are clickable but skipped by traversal, and a
// report each time the field is left (never while the field or a widget holding it is being
// destroyed: see keyboard::isGoing). A field left into a layer opened over it puts the report off
// until the trader is back in it (then none is due) or the field is hidden or closed meanwhile
// (then it is made as the field goes: finishLeaving).
#include <QFrame>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <optional>

#include "core/arabic_to_english_number_formatter.h"
#include "platform/text_controller.h"
#include "widgets/form/focus_node.h"

// What Enter (the keyboard's action key) does in a field.
enum class TextInputAction { Next, Previous, Done, Go, Search, Send, None };

struct CustomFormInputOptions {
    TextController* controller = nullptr;     // the caller's; the field keeps it in step both ways
    std::optional<QString> initialValue;      // starting text when there is no controller
    QWidget* prefixIcon = nullptr;            // shown at the start inside the box (the field takes it)
    std::optional<QString> label;             // floating label
    bool readOnly = false;
    bool showBorder = true;
    std::optional<TextInputType> keyboardType;
    TextInputFormatterList inputFormatters;  // used instead of the keyboard kind's when given (laid out left to right)
    std::function<void()> onTap;
    std::function<void(const QString&)> onChanged;                  // each edit that changes the text, after the formatters
    std::function<void(const std::optional<QString>&)> onFocusLost;  // controller's text, none without one
                                                                      // (editedWhileFocused() tells whether it was typed)
    FocusNode* focusNode = nullptr;           // the caller's; else the field makes its own
    std::optional<double> focusOrder;
    TextInputAction textInputAction = TextInputAction::Next;
    Qt::Alignment textAlign = Qt::AlignLeading;  // Qt::AlignTrailing for numeric table columns
    bool dense = false;
};

class CustomFormInput;

// The editor inside the field (exposed for tests and for callers that need the QLineEdit).
class FormLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FormLineEdit(CustomFormInput* owner);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class CustomFormInput;
    bool moveFocus(bool next);
    CustomFormInput* _owner;
};

class CustomFormInput : public QFrame {
    Q_OBJECT
public:
    explicit CustomFormInput(CustomFormInputOptions options = {}, QWidget* parent = nullptr);
    ~CustomFormInput() override;

    QString text() const;
    void setText(const QString& text);
    FormLineEdit* lineEdit() const { return _edit; }
    FocusNode* focusNode() const { return _effectiveFocusNode(); }
    TextController* controller() const { return _controller; }
    const CustomFormInputOptions& options() const { return _options; }

    bool isReadOnly() const { return _options.readOnly; }
    void setReadOnly(bool readOnly);
    void setLabel(const std::optional<QString>& label);
    void setShowBorder(bool showBorder);
    void setFocusOrder(std::optional<double> order);
    // A field whose text was refused shows it (a red outline) until the trader changes the text.
    void setErrorShown(bool shown);
    bool errorShown() const { return _errorShown; }
    // Binds another controller (or none); the previous one is left as it is.
    void setController(TextController* controller);
    void setOnTap(std::function<void()> onTap) { _options.onTap = std::move(onTap); }
    void setOnChanged(std::function<void(const QString&)> fn) { _options.onChanged = std::move(fn); }
    void setOnFocusLost(std::function<void(const std::optional<QString>&)> fn) { _options.onFocusLost = std::move(fn); }

    // Whether the trader changed the text since the field last took the focus (a change the program
    // made meanwhile, such as a zero emptied for typing, does not count). Read it in onFocusLost:
    // work that rewrites other fields from this one is for a text the trader typed.
    bool editedWhileFocused() const { return _typedSinceFocus && _edit->text() != _focusText; }
    // A field left without an edit gets back the text it had when it took the focus, where the
    // program emptied it meanwhile (a zero emptied for typing); true when it did.
    bool restoreEnteredText();
    // Whether the field was left into a layer over it (a question, the drawer, a preview) and its
    // report is still put off.
    bool leavePutOff() const { return _leavePutOff; }
    // Makes the put-off report now (nothing when none is due): for the owner of a field that is
    // about to go or be rebuilt while a layer covers it, so that what was typed is worked as when
    // the field is left. Hiding the field does the same by itself.
    void finishLeaving();
    // The fields under root left into a layer that is still open (their report put off), by object
    // name: asked before root is rebuilt (a language switch from the drawer rebuilds a form).
    static QHash<QString, QWidget*> heldByLayer(const QWidget* root);
    // The layer gives the keyboard back to the field of the same name under root, the rebuilt one.
    static void handOverHeld(const QHash<QString, QWidget*>& held, const QWidget* root);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class FormLineEdit;
    FocusNode* _effectiveFocusNode() const { return _options.focusNode ? _options.focusNode : _ownFocusNode; }
    bool _isNumericOrPhoneKeyboard() const;
    TextInputFormatterList _effectiveInputFormatters() const;
    void _handleFocusChange(bool hasFocus);
    void _handleHidden();
    // The work of leaving the field: the report, and the text it was left with.
    void _reportLeft();
    // Left now: the work is reported, and typing from here counts as new.
    void _leaveNow();
    void _handleEditingComplete();
    void _moveToNextOrDismiss();
    void _moveToPreviousOrDismiss();
    void _scrollFocusedFieldIntoView();
    void _onTextEdited(const QString& text);
    void _bindController(TextController* controller);
    // The text was set by the program (not typed).
    void _programChanged(const QString& text);
    void _updateMargins();
    int _labelHeight() const;

    CustomFormInputOptions _options;
    FocusNode* _ownFocusNode = nullptr;
    FormLineEdit* _edit = nullptr;
    QPointer<TextController> _controller;
    QList<QMetaObject::Connection> _controllerConnections;
    QString _lastText;
    int _lastCursor = 0;
    QString _enteredText;  // the text before the field took the focus
    QString _focusText;    // that text as the program changed it since, before any keystroke
    bool _typedSinceFocus = false;
    bool _leavePutOff = false;  // the focus went into a layer over the field, not on: its report waits
    bool _errorShown = false;
};
