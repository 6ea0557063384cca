#pragma once
#include <QList>
#include <QMetaType>
#include <QString>

#include "platform/json_reader.h"

// A sales setting (a cash box) with the names shown for cash and for credit invoices.
struct SaleSetting {
    QString id;
    QString cashNameAr;  // "cash_name_ar": shown while the invoice is a cash invoice
    QString agelNameAr;  // "agel_name_ar": shown while it is a credit invoice

    // Each field is the text form of its key, "" when missing or null.
    static SaleSetting fromJson(const json::Value& json);
};
Q_DECLARE_METATYPE(SaleSetting)

using SaleSettingList = QList<SaleSetting>;
