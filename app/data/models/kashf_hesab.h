#pragma once
// The account statement: its lines, and the choices (branches, currencies, accounts) offered by the
// statement and the balance inquiry.
#include <QList>
#include <QMetaType>
#include <QString>

#include "data/models/account_guide.h"
#include "data/models/branch.h"
#include "data/models/currency.h"
#include "platform/json_reader.h"

// One ledger line of a statement. Every field is the text form of the answer's value ("" when the
// key is missing or null); amounts stay texts as the server wrote them.
struct KashfHesab {
    QString debit;                     // "debit"
    QString credit;                    // "credit"
    QString debitMinusCredit;          // "debit_minus_credit": the line's balance
    QString state;                     // "state": the line's description
    QString kayedNum;                  // "kayed_num": the journal entry's number
    QString kayedDate;                 // "kayed_date"
    QString kayedType;                 // "kayed_type"
    QString correspondingAccountName;  // "corresponding_account_name"
    QString refNum;                    // "ref_num": the source document's number

    static KashfHesab fromJson(const json::Value& json);
};
Q_DECLARE_METATYPE(KashfHesab)
using KashfHesabList = QList<KashfHesab>;
Q_DECLARE_METATYPE(KashfHesabList)

// The lines of one statement query, in the server's order.
struct KashfHesabData {
    KashfHesabList kashfHesabs;
    static KashfHesabData fromKashfHesabs(KashfHesabList lines) { return KashfHesabData{std::move(lines)}; }
};

// What the statement and the balance inquiry offer to choose from, in the server's order.
struct InitKashfHesabData {
    QList<Branch> branches;
    QList<Currency> currencies;
    QList<AccountGuide> accountGuides;
};
