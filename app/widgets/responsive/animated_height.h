#pragma once
// A box whose content was just replaced follows the content's new height in an animation instead
// of jumping to it (the tabs of the totals and payments sections). The box keeps a fixed height
// while it runs and is free again afterwards; a new change takes over from the height reached.
#include <QWidget>

namespace animated_height {

inline constexpr int kDurationMs = 300;

// Animates `box` from `from` (its height before the change) to the height its layout asks for now,
// over kDurationMs with an ease-in-out curve. Nothing is animated while the box is hidden.
void follow(QWidget* box, int from);

}  // namespace animated_height
