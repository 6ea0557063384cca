#pragma once
// The page on which one customer or supplier account is edited: its names, its tax number and the
// contact, address and e-invoicing address fields kept in its details, in five sections. Laid over
// the window as a full page; it closes with the changed account after a save, or with nothing when
// the user goes back. A refused save keeps the page and everything typed.
//
//   EditCustomerScreen::show(this, account, isSupplier)
//       .then(...)  // std::optional<AccountGuide>
#include <QFuture>
#include <QHash>
#include <QWidget>
#include <memory>
#include <optional>

#include "core/arabic_to_english_number_formatter.h"
#include "data/models/account_guide.h"
#include "data/services/quick_add_customer_service.h"
#include "platform/json_text.h"
#include "platform/text_controller.h"

class CustomFormInput;
class QLabel;
class QPushButton;
class Retranslator;

class EditCustomerScreen : public QWidget {
    Q_OBJECT
public:
    // One field of the page: its controller's name, the details key or top-level key it comes from
    // and goes to, its label key, its section (1 to 5) and keyboard.
    struct FieldSpec {
        const char* key;
        const char* labelKey;
        int section;
        TextInputType keyboard;
    };
    // The seventeen fields in the order the page shows them.
    static const QList<FieldSpec>& fields();
    // The fourteen details keys the page sends, in the order it sends them.
    static const QStringList& sentDetailKeys();

    static QFuture<std::optional<AccountGuide>> show(QWidget* context, const AccountGuide& account, bool isSupplier,
                                                     std::unique_ptr<QuickAddCustomerService> service = {});

    EditCustomerScreen(const AccountGuide& account, bool isSupplier, QWidget* parent = nullptr,
                       std::unique_ptr<QuickAddCustomerService> service = {});
    ~EditCustomerScreen() override;

    // The field of a key ("name_a", "mobile_phone1", "tax_number", ...), or nullptr.
    CustomFormInput* field(const QString& key) const { return _fields.value(key); }
    QPushButton* saveButton() const { return _saveButton; }
    bool isSaving() const { return _saving; }
    // Whether a field differs from what the account held when the page opened.
    bool isEdited() const;
    // The back button: leaves at once when nothing was typed, else after the discard question.
    void leave();
    // The details map a save sends now: the fourteen keys that hold text, then the account's other
    // details keys unchanged ("tax_number" goes beside the names instead).
    Json detailsMap() const;

    static Json _parseDetails(const QString& details);

signals:
    void finished(const std::optional<AccountGuide>& account);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _section(const QString& titleKey, const QList<QWidget*>& fields, const QColor* headerColor = nullptr);
    CustomFormInput* _input(const FieldSpec& spec);
    bool _validate();
    void _save();
    void _onSaved(const ResultMap& map);
    void _setSaving(bool saving);
    void _close(const std::optional<AccountGuide>& account);

    AccountGuide _account;
    bool _isSupplier;
    Json _details;
    std::unique_ptr<QuickAddCustomerService> _service;
    bool _saving = false;
    Retranslator* _texts = nullptr;
    bool _finished = false;
    QHash<QString, TextController*> _controllers;
    QHash<QString, QString> _startTexts;
    bool _asking = false;
    QHash<QString, CustomFormInput*> _fields;
    QLabel* _nameError = nullptr;
    QPushButton* _saveButton = nullptr;
    QWidget* _saveSpinner = nullptr;
};
