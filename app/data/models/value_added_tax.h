#pragma once
// A VAT declaration: the tenant's periodic value-added-tax return for one branch or for all
// branches. Every field is a text: seven header texts ("" when missing) and thirty-four line texts
// ("0" when missing), amounts written as the server writes them; the record does not parse them.
#include <QMetaType>
#include <QString>
#include <array>

#include "platform/json_reader.h"
#include "platform/json_text.h"

struct ValueAddedTax {
    static constexpr int kLineCount = 34;

    QString id;
    QString sanadNum;  // given by the server; never sent
    QString sanadDate;
    QString dateFrom;
    QString dateTo;
    QString branchId;
    QString state;
    // The line fields in the order of lineKeys().
    std::array<QString, kLineCount> lines;

    // The thirty-four line keys: line by line from 1 to 16, within a line amount, adjustment, VAT.
    static const std::array<const char*, kLineCount>& lineKeys();
    // The index of a line key in lineKeys(), or -1.
    static int lineIndex(QStringView key);

    ValueAddedTax() { lines.fill(QStringLiteral("0")); }
    // The line field of a key (a key of lineKeys()).
    const QString& line(QStringView key) const;
    void setLine(QStringView key, const QString& value);

    // Throws json::ReadError when the value is not an object.
    static ValueAddedTax fromJson(const json::Value& value);
    // "id" (only when set), "sanad_date", "date_from", "date_to", "branch_id", "state", then the lines.
    Json toJson() const;
};
Q_DECLARE_METATYPE(ValueAddedTax)
