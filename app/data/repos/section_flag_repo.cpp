/*
 * Reads and writes the flags directly in the shared preference store and holds no copy, so
 * separate instances given the same key share one flag.
 */
#include "data/repos/section_flag_repo.h"

#include "platform/preferences.h"

ExpansionStates SectionFlagRepo::getAllExpansionStates(const QStringList& keys) const {
    ExpansionStates states;
    states.reserve(keys.size());
    for (const QString& key : keys) states.append({key, Preferences::instance().getBool(key).value_or(true)});
    return states;
}

void SectionFlagRepo::setExpanded(const QString& key, bool expanded) { Preferences::instance().setBool(key, expanded); }
