/*
 * Gives the shared section flag states names of their own, adding no data.
 */
#pragma once
#include "business_logic/cubit/section_flag/section_flag_cubit.h"

using SaleSettingState = SectionFlagState;
struct SaleSettingInitial : SectionFlagInitial {};
struct SaleSettingLoaded : SectionFlagLoaded {
    using SectionFlagLoaded::SectionFlagLoaded;
};
