#pragma once
// What the user chose on each shown gold-lock row: the account, the item card and the kind. The
// three lists have one entry per row, in row order.
#include <QList>
#include <optional>

#include "enum/taskeer_type.h"

using OptionalIdList = QList<std::optional<qint64>>;
using TaskeerTypeList = QList<std::optional<TaskeerType>>;

struct GoldLockSelectionState {
    OptionalIdList accountGuideIds;
    OptionalIdList itemCardIds;
    TaskeerTypeList taskeerTypes;

    GoldLockSelectionState copyWith(std::optional<OptionalIdList> accounts = std::nullopt,
                                    std::optional<OptionalIdList> items = std::nullopt,
                                    std::optional<TaskeerTypeList> types = std::nullopt) const {
        return {accounts ? *accounts : accountGuideIds, items ? *items : itemCardIds, types ? *types : taskeerTypes};
    }
};
