#include "routes.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
// A plain page for the entry rows until their screens are built.
Route placeholder(const RouteSettings& settings) {
    Route route;
    route.settings = settings;
    route.build = [](RouteScope&, const RouteSettings& s) -> QWidget* {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        auto* label = new QLabel(QStringLiteral("Nuvarel"), page);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        page->setObjectName(s.name);
        return page;
    };
    return route;
}
}  // namespace

std::optional<Route> Routes::generateRoutes(const RouteSettings& settings) const {
    const QString& name = settings.name;
    if (name == QLatin1String("/splash-screen") || name == QLatin1String("/language-selection-screen") ||
        name == QLatin1String("/onboarding-screen") || name == QLatin1String("/login-screen") ||
        name == QLatin1String("/"))
        return placeholder(settings);
    return std::nullopt;
}
