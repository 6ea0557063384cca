#pragma once
// Where a button's icon and text go. Every push button, and every tool button that shows its text
// beside its icon, draws the two as one group centred in the button: the icon on the start side of
// the reading direction (right in Arabic, left in English), the text after it at the distance the
// buttons' size hints count (4 px), elided at its end when the button is narrower than the group,
// so that the text never runs past the border. The style still draws the panel, the border, the
// focus frame and the text itself (the style sheet's colours for every state hold); only the
// places of icon and text are decided here.
//
// This is an event filter on the application rather than a style: a button that a style-sheet rule
// draws (every role, every button with a sheet of its own) is drawn by the sheet's own style, which
// never asks the application's style where its label goes.
class QApplication;

namespace button_content {

// Installs the filter on the application once (Theme::install calls it).
void install(QApplication& app);

// The space between the icon and the text (what QPushButton's and QToolButton's size hints count).
inline constexpr int kIconTextGap = 4;

}  // namespace button_content
