#pragma once
// The two kinds of gold lock: a sale of gold at a fixed price, or a purchase.
#include <QString>
#include <optional>

enum class TaskeerType { sell, buy };

namespace taskeer {
// Both kinds, in their order.
inline constexpr TaskeerType kAll[] = {TaskeerType::sell, TaskeerType::buy};
// The kind as the server writes it: "Sell", "Buy".
QString type(TaskeerType kind);
// The translation key of the kind's name: "taskeer.sell", "taskeer.buy".
QString labelKey(TaskeerType kind);
// The kind's name in the current language.
QString label(TaskeerType kind);
// The first kind whose server word matches the text in any case, or whose name in the current
// language equals the text exactly; none otherwise.
std::optional<TaskeerType> fromString(const QString& text);
}  // namespace taskeer
