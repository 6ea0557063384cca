#pragma once
// The section-flag stores of the document screens: one per feature, all of one shape.
#include "data/repos/section_flag_repo.h"

class SaleSettingRepo : public SectionFlagRepo {};
class SanadSettingRepo : public SectionFlagRepo {};
class GoldLockSettingRepo : public SectionFlagRepo {};
class ReportSettingRepo : public SectionFlagRepo {};
class KashfHesabSettingRepo : public SectionFlagRepo {};
