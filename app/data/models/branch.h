#pragma once
#include <QList>
#include <QMetaType>
#include <QString>

#include "platform/json_reader.h"

// A branch of the tenant.
struct Branch {
    QString id;
    QString nameA;
    QString nameE;
    QString nameAOriginal;  // the text the branch choosers show

    // Throws when "allowed_payment_methods" is present, not null and not a list.
    static Branch fromJson(const json::Value& json);
};
Q_DECLARE_METATYPE(Branch)
