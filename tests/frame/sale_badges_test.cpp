// The e-invoicing badge and the entry-information section.
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "business_logic/cubit/sale_setting/sale_setting_cubit.h"
#include "data/models/sale_invoice_data.h"
#include "platform/localization.h"
#include "platform/preferences.h"
#include "support/await.h"
#include "widgets/card/section_card.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/sale/kayed_info.h"
#include "widgets/sale/zatca_status_badge.h"

// Checks what two sale widgets show and keep, using real widgets over in-memory sale data. The
// badge test runs a table of three invoice fields, building a new badge for each row and comparing
// its status and translated labels. The section test hands a collapsed flag from one settings
// cubit to a second through the shared Preferences, so the click that stores it must come before
// the second cubit is initialised.
TEST(ZatcaStatusBadge, StatusFromTheThreeFields) {
    struct Case {
        const char* original;
        const char* reported;
        const char* warning;
        ZatcaStatus status;
        const char* key;
    } cases[] = {
        {"INV-77", "0", "w", ZatcaStatus::success, "zatca.approved"},  // a reference wins over everything
        {"", "1", "w", ZatcaStatus::success, "zatca.approved"},
        {"", "0", "w", ZatcaStatus::warning, "zatca.warning"},
        {"", "true", "w", ZatcaStatus::warning, "zatca.warning"},      // only "1" exactly is reported
        {"", " 1", "", ZatcaStatus::error, "zatca.not_reported"},
        {"", "", "", ZatcaStatus::error, "zatca.not_reported"},
    };
    // The reference is decided first, then the reported flag, then the warning. With "", "0" and
    // "w" the first two do not apply, so the warning decides; " 1" is not trimmed, and with no
    // warning it ends as an error.
    for (const auto& c : cases) {
        Sale sale = Sale::empty();
        sale.originalInvoiceNum = c.original;
        sale.zatcaReported = c.reported;
        sale.zatcaWarning = c.warning;
        ZatcaStatusBadge badge(sale);
        EXPECT_EQ(badge._status(), c.status) << c.original << "|" << c.reported << "|" << c.warning;
        EXPECT_EQ(badge.findChild<QLabel*>("zatcaStatusText")->text(), tx(c.key));
        EXPECT_EQ(badge.findChild<QLabel*>("zatcaTitle")->text(), tx("zatca.status_title"));
    }
    EXPECT_EQ(toString(ZatcaStatus::warning), "ZatcaStatus.warning");
    EXPECT_FALSE(QPixmap(":/assets/images/fatoora.png").isNull());
}

TEST(KayedInfo, ExpandedOnAFreshDeviceCollapsedFlagStoredAndKept) {
    // Preferences outlive a single test, so a flag stored earlier could make the section start
    // collapsed.
    Preferences::instance().clear();
    auto form = SaleInvoiceData::fromSales({Sale::empty()});
    form->kayedNumController->setText("JV-1001");
    {
        // Declared before the section that uses it, so the section is destroyed first.
        SaleSettingCubit settings;
        settings.initializeSettings();
        KayedInfo section(*form, true, settings);
        section.show();
        EXPECT_TRUE(section.isExpanded());
        EXPECT_EQ(section.field()->text(), "JV-1001");
        EXPECT_TRUE(section.field()->isReadOnly());
        EXPECT_EQ(section.field()->lineEdit()->property("focusOrder").toDouble(), 200000);
        QTest::mouseClick(section.card()->findChild<QToolButton*>("sectionChevron"), Qt::LeftButton);
        EXPECT_FALSE(section.isExpanded());
        EXPECT_FALSE(section.card()->isExpanded());
        EXPECT_EQ(Preferences::instance().getBool("sales_kayed_info"), false);
    }
    SaleSettingCubit next;  // the next start
    next.initializeSettings();
    KayedInfo section(*form, false, next);
    EXPECT_FALSE(section.isExpanded());
    // In edit mode the number can be typed; it goes into the form.
    section.setReadOnly(false);
    // The field still holds JV-1001 from the form, and typed keys are inserted into existing text.
    section.field()->lineEdit()->clear();
    QTest::keyClicks(section.field()->lineEdit(), "JV-2");
    EXPECT_EQ(form->kayedNumController->text(), "JV-2");
    form->dispose();
}
