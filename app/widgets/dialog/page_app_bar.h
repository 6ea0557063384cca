#pragma once
// The bar on top of a full page laid over the window (print preview, quick add): a back button
// (object name "backButton", its arrow pointing the way the layout reads) and the page's title
// ("pageTitle") on the primary colour.
#include <QString>
#include <functional>

class QWidget;
class Scaffold;

QWidget* pageAppBar(QWidget* page, const QString& title, std::function<void()> onBack);

// The same bar on a screen with a side drawer: the menu button ("menuButton") opens the drawer,
// then the title ("screenTitle"); callers may add actions at the bar's end through its layout.
QWidget* drawerAppBar(Scaffold* screen, const QString& title);
