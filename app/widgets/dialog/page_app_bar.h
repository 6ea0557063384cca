#pragma once
// The bar on top of a full page laid over the window (print preview, quick add): a back button
// (object name "backButton", its arrow pointing the way the layout reads) and the page's title
// ("pageTitle") on the primary colour.
#include <QString>
#include <functional>

class QWidget;

QWidget* pageAppBar(QWidget* page, const QString& title, std::function<void()> onBack);
