#pragma once
// The tablet breakpoint: the shorter side of the window is 600 logical pixels or more.
class QWidget;
class QSizeF;

constexpr double kTabletShortestSide = 600.0;

bool isTabletSize(const QSizeF& windowSize);
// For the window of the widget given.
bool isTabletWidth(const QWidget* context);
