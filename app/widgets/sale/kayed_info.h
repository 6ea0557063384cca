#pragma once
// The entry-information section of an invoice: a collapsible card with the number of the
// accounting entry the server made ("kayed_num"). Its expanded flag is the section flag
// "sales_kayed_info" of the screen's SaleSettingCubit.
#include <QWidget>

class CustomFormInput;
class SaleInvoiceData;
class SaleSettingCubit;
class SectionCard;

class KayedInfo : public QWidget {
    Q_OBJECT
public:
    static inline const QString kSectionKey = QStringLiteral("sales_kayed_info");
    static constexpr double kFocusOrder = 200000;  // after every other field of the invoice form

    // The field edits saleInvoiceData's entry-number controller in place.
    KayedInfo(SaleInvoiceData& saleInvoiceData, bool readOnly, SaleSettingCubit& settings, QWidget* parent = nullptr);

    void setReadOnly(bool readOnly);
    bool isExpanded() const { return _expanded; }
    SectionCard* card() const { return _card; }
    CustomFormInput* field() const { return _field; }

private:
    bool _expandedFromState() const;
    void _retranslate();

    SaleSettingCubit& _settings;
    bool _expanded = true;
    SectionCard* _card = nullptr;
    CustomFormInput* _field = nullptr;
};
