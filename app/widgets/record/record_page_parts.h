#pragma once
// What the screens that show one record at a time (a customer account, a VAT declaration) build
// alike: the page shown while the record loads, the paging arrows and the coloured action buttons.
#include <QColor>
#include <QString>

class QPushButton;
class QToolButton;
class QWidget;

namespace record_page {
// A page with a turning spinner in its middle, for a stacked body to show while it waits.
QWidget* loadingPage(const QString& objectName, QWidget* parent);
// A flat arrow of the paging bar: the icon in the primary colour, named for tests and shortcuts.
QToolButton* navButton(const QString& icon, const QString& objectName, QWidget* parent = nullptr);
// How an action button is sized: to its text (at least 110 px, 16 px either side of the text), for
// a row that centres its buttons; or by the row, which shares its width among its buttons.
enum class ActionWidth { FitsText, FillsRow };
// A button filled with the colour (darker under the mouse, grey while disabled), its text the
// translation of `labelKey` in bold white, after a white icon when one is named. The button is
// named after its key.
QPushButton* actionButton(const QString& labelKey, const QColor& color, ActionWidth width, const QString& icon = {},
                          QWidget* parent = nullptr);
}  // namespace record_page
