// The native drop-down fields look like the shared searchable dropdown, locked ones included.
#include <QComboBox>
#include <QImage>
#include <gtest/gtest.h>

#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/theme/theme.h"

namespace {
// The fill halfway across the field, where neither text nor chevron lies.
QColor fillOf(QWidget& field) {
    field.resize(300, field.sizeHint().height());
    const QImage image = field.grab().toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
}
}  // namespace

TEST(DropdownLook, NativeAndSharedDropdownsShareTheirFillOpenAndLocked) {
    Theme::install();
    DropdownModel model;
    SearchableDropdown shared(&model);
    QComboBox native;
    EXPECT_EQ(fillOf(native), fillOf(shared));
    EXPECT_EQ(fillOf(native), AppColors::surface);
    shared.setReadOnly(true);
    native.setEnabled(false);
    EXPECT_EQ(fillOf(native), fillOf(shared));
    EXPECT_EQ(fillOf(native), AppColors::surfaceMuted);
}
