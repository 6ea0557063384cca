#pragma once
#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>

#include "platform/json_reader.h"

// The signed-in user (and any staff member of the document lists), with the access token.
struct User {
    QString id;
    QString userCode;
    QString nameAr;
    QString nameEn;
    QString accessToken;
    QString defaultBranch;
    std::optional<qint64> mainRole;
    QStringList roles;

    // Throws when "user_code" is not text.
    static User fromJson(const json::Value& json);
    Json toJson() const;
};
Q_DECLARE_METATYPE(User)
