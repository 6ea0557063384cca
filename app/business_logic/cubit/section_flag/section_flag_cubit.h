#pragma once
// The section flags of a document screen: which of its sections are expanded, kept on this device.
// One family: each feature's holder differs only in its keys and the names of its two states.
//
//   GoldLockSettingCubit flags;           // GoldLockSettingInitial
//   flags.initializeSettings();           // GoldLockSettingLoaded, every stored flag
//   flags.setExpanded("goldlock_totals", false);  // stored, then GoldLockSettingLoaded again
#include <QStringList>

#include "data/repos/section_flag_repo.h"
#include "platform/cubit.h"

struct SectionFlagState {
    virtual ~SectionFlagState() = default;
};
struct SectionFlagInitial : SectionFlagState {};
// The section flags as they were when emitted; later changes never alter an emitted state.
struct SectionFlagLoaded : SectionFlagState {
    explicit SectionFlagLoaded(ExpansionStates states) : expansionStates(std::move(states)) {}
    ExpansionStates expansionStates;
    // The section's flag; true (expanded) for a key that is not held.
    bool isExpanded(const QString& key) const {
        for (const auto& [k, v] : expansionStates)
            if (k == key) return v;
        return true;
    }
};

class SectionFlagCubit : public Cubit<SectionFlagState> {
    Q_OBJECT
public:
    // Reads the feature's flags and emits the loaded state. The preference store answers at once,
    // so the state is loaded when this returns and no section is drawn collapsed for a moment.
    void initializeSettings();
    // Records the flag, stores it, then emits the loaded state with every flag.
    void setExpanded(const QString& key, bool expanded);

    const ExpansionStates& expansionStates() const { return _expansionStates; }
    // The flag of a section; true (expanded) before initializeSettings and for unknown keys.
    bool isExpanded(const QString& key) const;

protected:
    SectionFlagCubit(StatePtr initial, SectionFlagRepo repo) : Cubit(std::move(initial)), _repo(std::move(repo)) {}
    // The feature's keys, in the order initializeSettings reads them.
    virtual QStringList flagKeys() const = 0;
    virtual StatePtr loadedState(const ExpansionStates& states) const = 0;

private:
    void emitLoaded() { emitState(loadedState(_expansionStates)); }

    SectionFlagRepo _repo;
    ExpansionStates _expansionStates;
};

// A family member: its initial and loaded state types and its keys.
template <class Initial, class Loaded>
class SectionFlagCubitOf : public SectionFlagCubit {
public:
    using InitialState = Initial;
    using LoadedState = Loaded;

protected:
    explicit SectionFlagCubitOf(SectionFlagRepo repo) : SectionFlagCubit(std::make_shared<Initial>(), std::move(repo)) {}
    StatePtr loadedState(const ExpansionStates& states) const override { return std::make_shared<const Loaded>(states); }
};

// Gold locks: the options section, the locks section and the statistics card.
struct GoldLockSettingInitial : SectionFlagInitial {};
struct GoldLockSettingLoaded : SectionFlagLoaded {
    using SectionFlagLoaded::SectionFlagLoaded;
};
class GoldLockSettingCubit : public SectionFlagCubitOf<GoldLockSettingInitial, GoldLockSettingLoaded> {
public:
    static inline const QString keyInvoiceInfo = QStringLiteral("goldlock_invoice_info");
    static inline const QString keyInvoiceContent = QStringLiteral("goldlock_invoice_content");
    static inline const QString keyTotals = QStringLiteral("goldlock_totals");
    explicit GoldLockSettingCubit(SectionFlagRepo repo = {}) : SectionFlagCubitOf(std::move(repo)) {}

protected:
    QStringList flagKeys() const override { return {keyInvoiceInfo, keyInvoiceContent, keyTotals}; }
};

// Reports: the filter card and the results card, shared by the report and invoice-report screens.
struct ReportSettingInitial : SectionFlagInitial {};
struct ReportSettingLoaded : SectionFlagLoaded {
    using SectionFlagLoaded::SectionFlagLoaded;
};
class ReportSettingCubit : public SectionFlagCubitOf<ReportSettingInitial, ReportSettingLoaded> {
public:
    static inline const QString keySearchOptions = QStringLiteral("report_search_options");
    static inline const QString keyResults = QStringLiteral("report_results");
    explicit ReportSettingCubit(SectionFlagRepo repo = {}) : SectionFlagCubitOf(std::move(repo)) {}

protected:
    QStringList flagKeys() const override { return {keySearchOptions, keyResults}; }
};

// Account statement: the filter card and the results card.
struct KashfHesabSettingInitial : SectionFlagInitial {};
struct KashfHesabSettingLoaded : SectionFlagLoaded {
    using SectionFlagLoaded::SectionFlagLoaded;
};
class KashfHesabSettingCubit : public SectionFlagCubitOf<KashfHesabSettingInitial, KashfHesabSettingLoaded> {
public:
    static inline const QString keySearchOptions = QStringLiteral("kashf_hesab_search_options");
    static inline const QString keyResults = QStringLiteral("kashf_hesab_results");
    explicit KashfHesabSettingCubit(SectionFlagRepo repo = {}) : SectionFlagCubitOf(std::move(repo)) {}

protected:
    QStringList flagKeys() const override { return {keySearchOptions, keyResults}; }
};
