#pragma once
#include <QMetaType>
#include <QString>

#include "platform/json_reader.h"

// Gold and silver spot rates per troy ounce, as the server sends them.
struct Rate {
    QString xauRate;  // gold
    QString xagRate;  // silver

    static Rate fromJson(const json::Value& json) {
        Rate rate;
        json.forEachField([&](std::string_view key, const json::Value& value) {
            if (key == "xauRate") rate.xauRate = value.text();
            else if (key == "xagRate") rate.xagRate = value.text();
        });
        return rate;
    }
};
Q_DECLARE_METATYPE(Rate)
