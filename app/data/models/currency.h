/*
 * Holds one currency as plain texts filled by fromJson, registered so that a QVariant can carry
 * it.
 */
#pragma once
#include <QMetaType>
#include <QString>

#include "platform/json_reader.h"

// A currency of the tenant.
struct Currency {
    QString id;
    QString code;
    QString nameA;
    QString nameE;
    QString defaultPaymentMethodId;
    QString nameAOriginal;

    static Currency fromJson(const json::Value& json);
};
Q_DECLARE_METATYPE(Currency)
