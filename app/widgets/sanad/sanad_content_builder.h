#pragma once
// The voucher-contents card: one entry per row (amount, currency, payment method, statement,
// account by code, bank, account by name), adding and deleting rows, and the field chooser. The
// texts live in the controllers of the editing model, the ids in SanadSelectionCubit, the rows
// change through SanadRowCubit and the hidden fields come from SanadFieldVisibilityCubit.
#include <QList>
#include <QPointer>
#include <QWidget>

#include "data/models/sanad.h"
#include "widgets/sanad/sanad_form_parts.h"

class CustomFormInput;
class QPushButton;
class QVBoxLayout;
class SectionCard;

class SanadContentBuilder : public QWidget {
    Q_OBJECT
public:
    SanadContentBuilder(SanadFormContext context, InitSanadInvoiceData init, SanadInvoiceDataPtr data, bool readOnly,
                        QWidget* parent = nullptr);

    // A rebuild with new inputs: the hidden fields are taken again only when the init data's
    // closed columns differ from those the section was built with.
    void setInputs(InitSanadInvoiceData init, SanadInvoiceDataPtr data, bool readOnly);
    bool readOnly() const { return _readOnly; }
    SectionCard* card() const { return _card; }
    int entryCount() const { return _entries.size(); }
    // The pickers of row i, for the screen and tests.
    QWidget* entry(int row) const { return _entries.value(row); }

private:
    void _rebuildEntries();
    QWidget* _buildEntry(int row);
    QWidget* _buildEntryHeader(int row);
    QWidget* _buildToolbarButton();
    void _showColumnEditModal();
    void _syncPickers();
    bool _isExpanded() const;

    SanadFormContext _context;
    InitSanadInvoiceData _init;
    class DropdownModel* _methods = nullptr;  // the payment-method names, keyed by their position
    QStringList _closedColumns;
    SanadInvoiceDataPtr _data;
    bool _readOnly;
    SectionCard* _card = nullptr;
    QWidget* _body = nullptr;
    QVBoxLayout* _entriesLayout = nullptr;
    QPushButton* _addRow = nullptr;
    QList<QWidget*> _entries;
    bool _lastExpanded = true;
};
