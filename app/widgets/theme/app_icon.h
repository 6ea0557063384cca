#pragma once
// The application icon, decoded from its file for each use at the size it is shown: nothing keeps
// a full-size copy for the whole run.
#include <QIcon>
#include <QPixmap>

class AppIcon {
public:
    // The icon at side x side pixels, scaled smoothly; at the file's own size (256) when side <= 0
    // (pictures that are scaled as they are painted). Nothing of the full picture is kept.
    static QPixmap pixmap(int side = 0);
    // The window's icon: it holds no picture, and draws one from the file at the size asked for
    // when the window system asks.
    static QIcon windowIcon();
};
