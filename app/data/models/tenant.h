#pragma once
#include <QMetaType>
#include <QString>

#include "platform/json_reader.h"

// The company whose server the client talks to.
struct Tenant {
    QString id;
    QString name;
    QString domain;  // host of the tenant's API, with an optional port

    // Throws when "name" or "domain" is not text.
    static Tenant fromJson(const json::Value& json);
    Json toJson() const;
};
Q_DECLARE_METATYPE(Tenant)
