#pragma once
// The quick-add page of a customer or supplier account: a full page over the window that asks the
// server for the next account code and the account's place in the chart of accounts, shows a form
// of 27 fields and an identity-type picker in six sections, and on save creates the account and
// closes with it. The back button (and Escape while nothing is typed) leaves with nothing.
//
//   QuickAddCustomerDialog::show(this, branchId, isSupplier)
//       .then(...)  // std::optional<AccountGuide>: the new account, or none
//
// Nothing waits in a nested event loop: the answer comes through the future.
#include <QFuture>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "data/models/account_guide.h"
#include "core/arabic_to_english_number_formatter.h"
#include "data/services/quick_add_customer_service.h"
#include "platform/text_controller.h"

class CustomFormInput;
class DropdownModel;
class QLabel;
class QPushButton;
class QStackedWidget;
class SearchableDropdown;

class QuickAddCustomerDialog : public QWidget {
    Q_OBJECT
public:
    // The identity types: label key and the word stored and sent.
    struct IdType {
        const char* labelKey;
        QString value;
    };
    static const QList<IdType>& idTypes();
    // The 24 "json_arr" keys, in the order they are sent.
    static const QStringList& detailKeys();
    // The 27 text fields, by the key they are sent under ("code", "name_a", "name_e", "tax_number",
    // then the details), in the order the form shows them.
    static const QStringList& fieldKeys();

    // Opens the page over the window of context; completes with the new account, or none when the
    // user leaves (or the window goes). service: the page's own (tests may hand a stand-in).
    static QFuture<std::optional<AccountGuide>> show(QWidget* context, qint64 branchId, bool isSupplier,
                                                     std::unique_ptr<QuickAddCustomerService> service = {});

    QuickAddCustomerDialog(qint64 branchId, bool isSupplier, QWidget* parent = nullptr,
                           std::unique_ptr<QuickAddCustomerService> service = {});
    ~QuickAddCustomerDialog() override;

    bool isLoading() const { return _loading; }
    bool isSaving() const { return _saving; }
    std::optional<QString> error() const { return _error; }
    std::optional<qint64> parentId() const { return _parentId; }
    std::optional<qint64> levelNum() const { return _levelNum; }
    std::optional<QString> idType() const { return _idType; }
    // The field sent under key (see fieldKeys), or nullptr.
    CustomFormInput* field(const QString& key) const;
    SearchableDropdown* idTypePicker() const { return _idTypePicker; }
    QPushButton* saveButton() const { return _saveButton; }
    // The details as they would be sent now.
    Json detailsMap() const;
    // True while no field holds a typed character and no identity type is chosen.
    bool isUntouched() const;

signals:
    // Once: the created account, or none when the page is left.
    void finished(const std::optional<AccountGuide>& account);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a field of the form asks for (the named parameters of _field).
    struct FieldOptions {
        bool autofocus = false;
        TextInputType keyboard = TextInputType::text();
        bool readOnly = false;
        bool required = false;
    };

    void _loadInit();
    void _onInit(const ResultMap& map);
    void _save();
    void _onStored(const ResultMap& map);
    void _close(const std::optional<AccountGuide>& account);
    void _rebuild();
    bool _validate();

    QWidget* _buildAppBar();
    QWidget* _buildForm();
    QWidget* _sectionHeader(const QString& titleKey, bool alert);
    QWidget* _card(const QList<QWidget*>& lines);
    QWidget* _row(QWidget* start, QWidget* end);
    CustomFormInput* _field(const QString& key, const QString& labelKey, const FieldOptions& options);

    qint64 _branchId;
    bool _isSupplier;
    std::unique_ptr<QuickAddCustomerService> _service;
    bool _loading = true;
    bool _saving = false;
    bool _finished = false;
    bool _formShown = false;
    std::optional<QString> _error;
    std::optional<qint64> _parentId;
    std::optional<qint64> _levelNum;
    std::optional<QString> _idType;
    QHash<QString, TextController*> _controllers;
    QHash<QString, CustomFormInput*> _fields;

    QStackedWidget* _body = nullptr;
    QLabel* _errorText = nullptr;
    QLabel* _nameError = nullptr;
    QPushButton* _saveButton = nullptr;
    QWidget* _saveSpinner = nullptr;
    DropdownModel* _idTypeModel = nullptr;
    SearchableDropdown* _idTypePicker = nullptr;
};
