#pragma once
// A popup is a window of its own and is not in the page's picture: the gallery lays the popup's
// picture over the page where the popup stands on the screen, so the picture shows the popup
// where the trader sees it, against its field.
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "widgets/dropdown/searchable_dropdown.h"

namespace gallery {

// Opens the picker's popup (with a search text when given), then, once it has settled, lays its
// picture over the picker's window at the popup's place and closes the popup.
inline void showPopupInPlace(SearchableDropdown* picker, const QString& search = {}, int settleMs = 200) {
    picker->openPopup(search);
    QTimer::singleShot(settleMs, picker, [picker] {
        QWidget* popup = picker->popup();
        if (!popup) return;
        QWidget* window = picker->window();
        auto* shot = new QLabel(window);
        shot->setObjectName(QStringLiteral("galleryPopupPicture"));
        shot->setPixmap(popup->grab());
        shot->setGeometry(QRect(window->mapFromGlobal(popup->geometry().topLeft()), popup->size()));
        shot->raise();
        shot->show();
        picker->closePopup();
    });
}

}  // namespace gallery
