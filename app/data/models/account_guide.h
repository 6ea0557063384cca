#pragma once
#include <QMetaType>
#include <QString>

#include "platform/json_reader.h"

// An account of the chart of accounts: customers, suppliers, cash and bank accounts.
struct AccountGuide {
    QString id;
    QString totalCode;  // the account's full code
    QString nameA;
    QString nameE;
    QString details;  // an object's JSON text, or the text form of the value
    QString nameAOriginal;

    // Throws when "tawgeh" is present, not null and not a list.
    static AccountGuide fromJson(const json::Value& json);
};
Q_DECLARE_METATYPE(AccountGuide)
