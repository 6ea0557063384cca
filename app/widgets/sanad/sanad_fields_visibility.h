#pragma once
// The voucher's field chooser: the shared column chooser over the seven row fields. It edits a copy
// of the holder's visibility; only "button.save_changes" hands the copy to onSave.
#include <functional>

#include "business_logic/cubit/sanad/sanad_field_visibility_cubit.h"

class QWidget;
class SlideOverlay;

class SanadFieldsVisibility {
public:
    using SaveHandler = std::function<void(const FieldVisibility& edited)>;
    // The label translation key of a row field.
    static QString labelKey(const QString& key);
    // Opens the sheet over the window of context and returns at once (the sheet, for tests).
    static SlideOverlay* showColumnEditModal(QWidget* context, SaveHandler onSave,
                                             const SanadFieldVisibilityCubit& visibilityCubit);
};
