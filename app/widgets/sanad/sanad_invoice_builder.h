#pragma once
// The voucher form below the screen's bars: the voucher-information card (number 100, date,
// branch, opposite voucher 110, main account by code and by name, phone 140, statement 150) and,
// 20 px below, the voucher-contents card. Wide (900 px and more): three rows of equal fields;
// narrow: pairs that stack under 320 px. The branch picker is always locked: a voucher keeps the
// branch it was made on. The main account is entry 0 of the row accounts. Both cards are built again
// in a new language (the texts typed live in the voucher's controllers, the choices in the selection).
#include <QPointer>
#include <QWidget>
#include <optional>

#include "data/models/sanad.h"
#include "widgets/sanad/sanad_form_parts.h"

class CustomDatePicker;
class CustomFormInput;
class QGridLayout;
class QLabel;
class QVBoxLayout;
class SanadContentBuilder;
class SearchableDropdown;
class SectionCard;

struct SanadInvoiceBuilderInputs {
    SanadInvoiceDataPtr sanadInvoiceData;
    InitSanadInvoiceData initSanadInvoiceData;
    bool readOnly = true;
    SanadType type = SanadType::Kabd;
    bool isWide = false;
    // The number field is locked although the form is not (edit mode: the voucher keeps its number).
    bool numberLocked = false;
};

class SanadInvoiceBuilder : public QWidget {
    Q_OBJECT
public:
    SanadInvoiceBuilder(SanadFormContext context, SanadInvoiceBuilderInputs inputs, QWidget* parent = nullptr);

    // A rebuild with a new configuration: the branch follows the voucher now shown.
    void setInputs(SanadInvoiceBuilderInputs inputs);
    const SanadInvoiceBuilderInputs& inputs() const { return _inputs; }
    std::optional<qint64> branchId() const { return _branchId; }
    SanadContentBuilder* content() const { return _content; }
    SectionCard* infoCard() const { return _card; }

private:
    void _build();
    void _arrange();
    bool _isExpanded() const;

    SanadFormContext _context;
    SanadInvoiceBuilderInputs _inputs;
    std::optional<qint64> _branchId;
    SectionCard* _card = nullptr;
    QWidget* _fields = nullptr;
    QWidget* _inner = nullptr;  // the fields of the voucher shown, made again with each configuration
    QWidget* _viewBadge = nullptr;
    SanadContentBuilder* _content = nullptr;
    QList<QWidget*> _cells;  // the eight fields, labelled, in table order
    bool _lastExpanded = true;
};
