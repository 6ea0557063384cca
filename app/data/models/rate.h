#pragma once
#include <QMetaType>
#include <QString>

#include "platform/json_text.h"

// Gold and silver spot rates per troy ounce, as the server sends them.
struct Rate {
    QString xauRate;  // gold
    QString xagRate;  // silver

    static Rate fromJson(const Json& json) { return Rate{json::textAt(json, "xauRate"), json::textAt(json, "xagRate")}; }
};
Q_DECLARE_METATYPE(Rate)
