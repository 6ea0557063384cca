#pragma once
// The expanded or collapsed sections of a document screen, kept on this device as boolean
// preferences, one key per section. A key that was never stored counts as expanded; signing out
// clears them with every other preference. The keys are device-wide (not per user or branch).
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

using ExpansionStates = QList<QPair<QString, bool>>;

class SectionFlagRepo {
public:
    // Each key, in the order given, with its stored flag; true for a key that was never stored.
    ExpansionStates getAllExpansionStates(const QStringList& keys) const;
    // Stores the flag under the key; the store is written through before this returns.
    void setExpanded(const QString& key, bool expanded);
};
