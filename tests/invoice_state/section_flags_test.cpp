// The section-flag family: each feature's holder reads its own keys, in order, and a flag stored by
// one screen is what the next visit of that screen (or a screen sharing the key) starts with.
#include <gtest/gtest.h>

#include "business_logic/cubit/section_flag/section_flag_cubit.h"
#include "platform/preferences.h"

namespace {

// Loads a new holder of the given type and returns its section keys in the order the loaded state
// lists them. Each holder names its own loaded state type, which lets one helper serve the whole
// family.
template <class Holder>
QStringList loadedKeys() {
    Holder holder;
    holder.initializeSettings();
    const auto* loaded = stateAs<typename Holder::LoadedState>(holder.state());
    // An EXPECT, because gtest's ASSERT macros return without a value and so fit only functions
    // returning void.
    EXPECT_TRUE(loaded);
    QStringList keys;
    for (const auto& [key, flag] : loaded->expansionStates) keys << key;
    return keys;
}

TEST(SectionFlagsTest, EachFeatureReadsItsKeysInOrderAndAllStartExpanded) {
    Preferences::instance().clear();
    EXPECT_EQ(loadedKeys<GoldLockSettingCubit>(),
              (QStringList{"goldlock_invoice_info", "goldlock_invoice_content", "goldlock_totals"}));
    EXPECT_EQ(loadedKeys<ReportSettingCubit>(), (QStringList{"report_search_options", "report_results"}));
    EXPECT_EQ(loadedKeys<KashfHesabSettingCubit>(),
              (QStringList{"kashf_hesab_search_options", "kashf_hesab_results"}));
    // Not loaded on purpose: the holder is still in its initial state and has no flags to look up.
    GoldLockSettingCubit fresh;
    EXPECT_TRUE(stateIs<GoldLockSettingInitial>(fresh.state()));
    EXPECT_TRUE(fresh.isExpanded("goldlock_totals")) << "before loading every section counts as expanded";
}

TEST(SectionFlagsTest, CollapsedSectionIsRememberedAndSharedKeysAreShared) {
    Preferences::instance().clear();
    {
        GoldLockSettingCubit flags;
        flags.initializeSettings();
        // Keeps the state from before the change, to be compared after the holder has moved on.
        const auto before = flags.state();
        flags.setExpanded(GoldLockSettingCubit::keyTotals, false);
        EXPECT_TRUE(stateAs<GoldLockSettingLoaded>(before)->isExpanded("goldlock_totals"))
            << "an emitted state never changes afterwards";
        ReportSettingCubit reportScreen;
        reportScreen.initializeSettings();
        reportScreen.setExpanded(ReportSettingCubit::keyResults, false);
    }
    // Rereads the stored file, so a flag that was changed only in memory would be lost and the
    // checks below would fail.
    Preferences::instance().reload();
    GoldLockSettingCubit nextVisit;
    nextVisit.initializeSettings();
    const auto* loaded = stateAs<GoldLockSettingLoaded>(nextVisit.state());
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->isExpanded("goldlock_totals"));
    EXPECT_TRUE(loaded->isExpanded("goldlock_invoice_info"));
    // A second holder of the same type stands for another screen and finds the results section
    // already collapsed.
    ReportSettingCubit invoiceReportScreen;  // the invoice-report screens read the same keys
    invoiceReportScreen.initializeSettings();
    EXPECT_FALSE(invoiceReportScreen.isExpanded("report_results"));
    KashfHesabSettingCubit statement;
    statement.initializeSettings();
    // This holder has its own results key, so collapsing "report_results" leaves it expanded.
    EXPECT_TRUE(statement.isExpanded("kashf_hesab_results"));
}

}  // namespace
