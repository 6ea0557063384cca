#pragma once
// What the voucher form's two sections share: the state holders they work with, the item models
// of the reference data (one per list, shared by every picker of the form), and small layout pieces.
#include <QBoxLayout>
#include <QWidget>

#include "data/models/sanad.h"

class DropdownModel;
class SanadFieldVisibilityCubit;
class SanadRowCubit;
class SanadSelectionCubit;
class SanadSettingCubit;
class SearchableDropdown;

struct SanadFormContext {
    SanadSelectionCubit& selection;
    SanadRowCubit& rows;
    SanadFieldVisibilityCubit& visibility;
    SanadSettingCubit& settings;
    // Every account picker of the form (main account, row accounts, banks) uses this one model;
    // every currency picker the other.
    DropdownModel* accounts;
    DropdownModel* currencies;
};

namespace sanad_form {
// Fills the shared models from the reference data: accounts keyed by id, searched by name and
// code; currencies keyed by id, searched by name and code.
void fillModels(const InitSanadInvoiceData& init, DropdownModel* accounts, DropdownModel* currencies);
// The key of an id for a picker ("" for none).
QString keyOf(const std::optional<qint64>& id);
// An account picker over the shared model: showing the code first (`byCode`) or the name first.
SearchableDropdown* accountPicker(DropdownModel* accounts, bool byCode, bool readOnly, QWidget* parent = nullptr);
SearchableDropdown* currencyPicker(DropdownModel* currencies, bool readOnly, QWidget* parent = nullptr);
}  // namespace sanad_form

// Two fields side by side (equal widths, 10 px apart) when it is given at least 320 px, else
// stacked (20 px apart); a missing field leaves the other alone at full width.
class ResponsivePair : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinSideBySide = 320;
    ResponsivePair(QWidget* first, QWidget* second, QWidget* parent = nullptr);
    bool isSideBySide() const { return _layout->direction() != QBoxLayout::TopToBottom; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int width);
    QBoxLayout* _layout;
};

