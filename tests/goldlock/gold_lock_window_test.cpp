// The gold-lock screen's main road in the real window against the service stand-in: paging through
// days, the statistics, a new sell lock entered by keyboard, an edit, deletions (one refused), the
// day's print preview, and the failures that must keep what was typed.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "platform/localization.h"
#include "presentation/screens/gold_lock/gold_lock_screen.h"
#include "service_double/double_fixture.h"
#include "widgets/card/section_card.h"
#include "widgets/date/custom_date_picker.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/gold_lock/gold_lock_content_builder.h"
#include "widgets/gold_lock/gold_lock_totals_builder.h"
#include "widgets/typing.h"

// The fixture is outside an anonymous namespace: the folder is compiled as one unit.
class GoldLockWindowTest : public DoubleFixture {
protected:
    void SetUp() override {
        DoubleFixture::SetUp();
        ASSERT_EQ(signInAsAdmin(), QString());
        di::sl().reset();
        Localization::instance().setLocale("en");
        root = startApplication();
        ASSERT_NE(root, nullptr);
        root->resize(1280, 900);
        di::sl().get<BranchCubit>().setCurrentBranchId(1);
        root->navigator().pushNamedAndRemoveUntil("/goldlock-screen", [](const RouteSettings&) { return false; });
    }
    void TearDown() override {
        if (root) root->close();
        delete root;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DoubleFixture::TearDown();
    }

    GoldLockScreen* screen() { return qobject_cast<GoldLockScreen*>(root->navigator().currentScreen()); }
    GoldLockContentBuilder* content() { return screen()->content(); }
    // By keys from the card's chevron: the card opened and put in edit mode, the focus on its
    // statement.
    void editByKeys(GoldLockEntryCard* card) {
        auto* chevron = card->findChild<QToolButton*>("cardChevron");
        chevron->setFocus();
        ASSERT_TRUE(waitUntil([&] { return chevron->hasFocus(); }));
        if (!card->isExpanded()) key(chevron, Qt::Key_Space);
        key(chevron, Qt::Key_E, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return focused() == card->statementField()->lineEdit(); }));
    }
    QString date() { return screen()->model() ? screen()->model()->dateController->text() : QString(); }
    // Waits until the screen shows the locks of a day.
    bool showsDay(const QString& day, int count) {
        return waitUntil([&] {
            return screen() && screen()->shown() == GoldLockScreen::Shown::Locks && date() == day &&
                   content()->cards().size() == count && content()->isVisible();
        });
    }
    template <class T = QWidget>
    T* named(const QString& name) {
        return screen()->findChild<T*>(name);
    }
    // Clicks a widget once it is laid out: a person cannot click what has no size yet.
    void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(waitUntil([&] { return widget->isVisible() && !widget->rect().isEmpty(); }));
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    QString snackText() {
        const auto bars = root->findChildren<SnackBar*>();
        for (auto it = bars.rbegin(); it != bars.rend(); ++it)
            if ((*it)->isVisible()) return (*it)->message();
        return {};
    }
    bool snackShows(const QString& text) {
        return waitUntil([&] { return snackText() == text; });
    }
    QString field(const QString& tab, int n) {
        return screen()->totals()->findChild<CustomFormInput*>(QStringLiteral("%1Field%2").arg(tab).arg(n))->text();
    }
    void key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(target, key, modifiers); }
    QWidget* focused() { return QApplication::focusWidget(); }
    // Picks the first entry that the typed text leaves in the focused picker's popup.
    void pickByKeyboard(SearchableDropdown* picker, const QString& search) {
        ASSERT_TRUE(waitUntil([&] { return picker->hasFocus(); }));
        typeText(picker, search);
        ASSERT_TRUE(waitUntil([&] { return picker->isPopupOpen() && picker->searchBox()->text() == search; }));
        ASSERT_TRUE(waitUntil([&] { return picker->listView()->model()->rowCount() == 1; }));
        // Let the popup take the keyboard as a window system would before the next key.
        QCoreApplication::processEvents();
        key(picker->searchBox(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !picker->isPopupOpen(); }));
        QCoreApplication::processEvents();
    }

    nuvarel::Nuvarel* root = nullptr;
};

TEST_F(GoldLockWindowTest, PagesThroughDaysAndReadsTheStatistics) {
    ASSERT_TRUE(showsDay("2024-05-05", 3));
    EXPECT_EQ(named<QLabel>("locksCount")->text(), "3");
    // Server locks start collapsed, showing their chips.
    GoldLockEntryCard* first = content()->card(0);
    EXPECT_FALSE(first->isExpanded());
    EXPECT_FALSE(first->detailsBuilt());
    EXPECT_EQ(first->title(), tx("goldlock.taskeer_with_number", {{"number", "1"}}));
    EXPECT_TRUE(first->summaryChips().contains("2000.00"));

    // Sales tab first, then purchases and the daily total.
    const QString g = " " + tx("unit.gram");
    const QString r = " " + tx("unit.riyal");
    EXPECT_EQ(field("salesTab", 1), "11.75" + g);
    EXPECT_EQ(field("salesTab", 2), "2722.41" + r);
    EXPECT_EQ(field("salesTab", 3), "190.00");
    click(screen()->totals()->findChild<QWidget*>("goldlockTab1"));
    EXPECT_EQ(screen()->totals()->currentTab(), 1);
    EXPECT_EQ(field("purchasesTab", 1), "5.00" + g);
    EXPECT_EQ(field("purchasesTab", 7), "5.00");
    click(screen()->totals()->findChild<QWidget*>("goldlockTab2"));
    EXPECT_EQ(field("dailyTab", 1), tx("goldlock.exposed") + " 6.75" + g);
    EXPECT_EQ(field("dailyTab", 2), "1472.41" + r);
    EXPECT_EQ(field("dailyTab", 3), "");
    EXPECT_EQ(field("dailyTab", 7), "-5.00");
    // The weight and the money of the first row each carry a label of their own.
    for (const char* tab : {"salesTab", "purchasesTab", "dailyTab"}) {
        const auto label = [&](int n) {
            return screen()->totals()->findChild<CustomFormInput*>(QStringLiteral("%1Field%2").arg(tab).arg(n))->options().label;
        };
        EXPECT_EQ(label(1), tx("goldlock.gold_caliber_24")) << tab;
        EXPECT_EQ(label(2), tx("goldlock.total_amount")) << tab;
    }

    // An opened lock names its item's karat and purity each under its own label.
    first->setExpanded(true);
    ASSERT_TRUE(waitUntil([&] { return first->detailsBuilt(); }));
    QMap<QString, QString> badges;
    for (QWidget* badge : first->findChildren<QWidget*>(QStringLiteral("metaBadge")))
        badges[badge->findChild<QLabel*>(QStringLiteral("metaBadgeName"))->text()] =
            badge->findChild<QLabel*>(QStringLiteral("metaBadgeValue"))->text();
    const GoldLock& lock = screen()->model()->goldlocks[0];
    ASSERT_FALSE(lock.relatedCurrency.isEmpty());
    EXPECT_EQ(badges.value(tx("field.caliber") + ": "), lock.relatedCurrency);
    EXPECT_EQ(badges.value(tx("goldlock.purity") + ": "), lock.percentage);
    EXPECT_FALSE(badges.contains(tx("field.currency") + ": "));
    first->setExpanded(false);
    // Wide: statistics and options side by side; the options show the day.
    EXPECT_TRUE(named("goldlockExtrasRow"));
    EXPECT_EQ(named<CustomFormInput>("goldlockNetPrice")->text().isEmpty(), false);

    // Forward to the buy-only day and back, by button and by key.
    click(named("nextPageButton"));
    ASSERT_TRUE(showsDay("2024-05-06", 2));
    EXPECT_EQ(field("purchasesTab", 2), "1200.72" + r);
    key(screen(), Qt::Key_PageUp);
    ASSERT_TRUE(showsDay("2024-05-05", 3));
    click(named("lastPageButton"));
    ASSERT_TRUE(showsDay("2024-05-09", 2));
    EXPECT_EQ(screen()->page(), 1);
    EXPECT_EQ(screen()->ordering(), "desc");

    // A narrow window stacks them.
    root->resize(700, 900);
    ASSERT_TRUE(waitUntil([&] { return !named("goldlockExtrasRow"); }));
    EXPECT_TRUE(named("goldlockTotalsCard"));
}

TEST_F(GoldLockWindowTest, CreatesASellLockByKeyboardAndReloadsTheDay) {
    ASSERT_TRUE(showsDay("2024-05-05", 3));
    click(named("newSellButton"));
    ASSERT_TRUE(waitUntil([&] { return screen() && screen()->isStandaloneCreate(); }));
    GoldLockScreen* create = screen();
    EXPECT_EQ(named<QLabel>("goldlockTitle")->text(),
              tx("goldlock.new_taskeer_with_type", {{"type", tx("taskeer.sell")}}));
    ASSERT_TRUE(waitUntil([&] { return content()->card(0) && content()->card(0)->accountPicker(); }));
    GoldLockEntryCard* card = content()->card(0);
    EXPECT_TRUE(card->isExpanded());
    EXPECT_EQ(card->title(), tx("goldlock.new_taskeer"));
    // It says which day it goes into: the day the list shows.
    EXPECT_EQ(card->badges(), (QStringList{tx("goldlock.new_label"), "2024-05-05"}));
    QStringList names;
    for (QLabel* name : card->findChildren<QLabel*>("metaBadgeName")) names << name->text();
    EXPECT_TRUE(names.join("|").contains(tx("goldlock.taskeer_date"))) << names.join("|").toStdString();
    EXPECT_EQ(card->rowOptions()->buttons().first()->objectName(), "rowCreate");

    // The page opens with the keyboard in the account picker. Nothing chosen: only the account
    // message, nothing sent.
    ASSERT_TRUE(waitUntil([&] { return focused() == card->accountPicker(); }));
    key(focused(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(snackShows(tx("goldlock.select_valid_account")));
    EXPECT_TRUE(screen() == create);

    // The account and the item by keyboard (each pick moves on), then the four fields in their order.
    pickByKeyboard(card->accountPicker(), "1201003");
    pickByKeyboard(card->itemPicker(), "3101002");
    ASSERT_TRUE(waitUntil([&] { return focused() == card->statementField()->lineEdit(); }));
    typeText(focused(), "Counter sale");
    key(focused(), Qt::Key_Return);
    EXPECT_EQ(focused(), card->quantityField()->lineEdit());
    typeText(focused(), "0");
    key(focused(), Qt::Key_Return);
    typeText(focused(), "210");
    key(focused(), Qt::Key_Return);
    EXPECT_EQ(focused(), card->premiumField()->lineEdit());
    typeText(focused(), "2");
    EXPECT_EQ(card->totalField()->text(), "0.00");

    // Refused (quantity 0): back to add mode with what was typed and the server's message.
    key(focused(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(snackShows(QString::fromUtf8("الكمية يجب أن تكون أكبر من صفر")));
    ASSERT_TRUE(waitUntil([&] { return content()->card(0) && content()->card(0)->rowOptions() &&
                                       content()->card(0)->rowOptions()->buttons().first()->objectName() == "rowCreate"; }));
    card = content()->card(0);
    // The keyboard is back where the save was pressed.
    ASSERT_TRUE(waitUntil([&] { return focused() == card->premiumField()->lineEdit(); }));
    EXPECT_EQ(card->statementField()->text(), "Counter sale");
    EXPECT_FALSE(card->quantityField()->isReadOnly());
    key(focused(), Qt::Key_Backtab);
    key(focused(), Qt::Key_Backtab);
    ASSERT_EQ(focused(), card->quantityField()->lineEdit());
    card->quantityField()->lineEdit()->selectAll();
    typeText(focused(), "3");
    EXPECT_EQ(card->totalField()->text(), "630.72");
    key(focused(), Qt::Key_S, Qt::ControlModifier);

    // Stored: the create page closes, the list says so and shows the day with the new lock.
    ASSERT_TRUE(waitUntil([&] { return screen() && !screen()->isStandaloneCreate(); }));
    EXPECT_TRUE(snackShows(tx("message.save_success")));
    ASSERT_TRUE(showsDay("2024-05-05", 4));
    const auto& locks = screen()->model()->goldlocks;
    EXPECT_EQ(locks.last().bondNum, "14");
    EXPECT_EQ(locks.last().totalPrice, "630.72");
    EXPECT_EQ(locks.last().statement, "Counter sale");
}

TEST_F(GoldLockWindowTest, EditsDeletesAndPrints) {
    ASSERT_TRUE(showsDay("2024-05-05", 3));
    // Edit lock 1: expand, edit, change the price, save.
    GoldLockEntryCard* card = content()->card(0);
    click(card->findChild<QToolButton*>("cardChevron"));
    ASSERT_TRUE(card->isExpanded());
    click(card->rowOptions()->buttons().first());
    ASSERT_TRUE(waitUntil([&] { return !card->priceField()->isReadOnly(); }));
    // Refused (quantity 0): the row stays in edit mode with what was typed and the server's message.
    card->quantityField()->lineEdit()->setFocus();
    card->quantityField()->lineEdit()->selectAll();
    typeText(card->quantityField()->lineEdit(), "0");
    key(card->quantityField()->lineEdit(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(snackShows(QString::fromUtf8("الكمية يجب أن تكون أكبر من صفر")));
    ASSERT_TRUE(waitUntil([&] { return card->quantityField()->isVisible() && !card->quantityField()->isReadOnly(); }));
    EXPECT_EQ(screen()->rowMode(0), InvoiceMode::Edit);
    EXPECT_EQ(card->quantityField()->text(), "0");
    EXPECT_EQ(card->rowOptions()->buttons().first()->objectName(), "rowSaveEdit");
    EXPECT_EQ(focused(), card->quantityField()->lineEdit());
    card->quantityField()->lineEdit()->selectAll();
    typeText(focused(), "10");
    card->priceField()->lineEdit()->setFocus();
    card->priceField()->lineEdit()->selectAll();
    typeText(card->priceField()->lineEdit(), "205");
    EXPECT_EQ(card->totalField()->text(), "2050.00");
    key(card->priceField()->lineEdit(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(snackShows(tx("message.save_success")));
    ASSERT_TRUE(waitUntil([&] { return screen()->model()->goldlocks.value(0).stockPrice == "205"; }));
    ASSERT_TRUE(showsDay("2024-05-05", 3));
    EXPECT_EQ(field("salesTab", 2), "2772.41 " + tx("unit.riyal"));

    // Delete lock 3 (the purchase): delete, confirm; Escape closes the dialog and keeps the lock;
    // confirm again, then yes in the dialog.
    card = content()->card(2);
    click(card->findChild<QToolButton*>("cardChevron"));
    click(card->rowOptions()->buttons().at(1));
    ASSERT_TRUE(waitUntil([&] { return content()->card(2)->rowOptions()->buttons().first()->objectName() == "rowConfirmDelete"; }));
    auto dialogButton = [&]() -> QPushButton* {
        for (auto* b : root->findChildren<QPushButton*>("confirmButton"))
            if (b->isVisible()) return b;
        return nullptr;
    };
    click(content()->card(2)->rowOptions()->buttons().first());
    ASSERT_TRUE(waitUntil([&] { return dialogButton(); }));
    key(dialogButton(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !dialogButton(); }));
    QTest::qWait(100);
    EXPECT_EQ(content()->cards().size(), 3);
    EXPECT_EQ(screen()->model()->rowCount(), 3);
    click(content()->card(2)->rowOptions()->buttons().first());
    ASSERT_TRUE(waitUntil([&] { return dialogButton(); }));
    click(dialogButton());
    EXPECT_TRUE(snackShows(tx("message.delete_success")));
    ASSERT_TRUE(showsDay("2024-05-05", 2));

    // The refused one ("8", on the third day) stays on screen in view mode, with the message.
    click(named("nextPageButton"));
    ASSERT_TRUE(showsDay("2024-05-06", 2));
    click(named("nextPageButton"));
    ASSERT_TRUE(showsDay("2024-05-07", 3));
    card = content()->card(2);
    ASSERT_EQ(card->bondNum(), "8");
    click(card->findChild<QToolButton*>("cardChevron"));
    card->findChild<QToolButton*>("cardChevron")->setFocus();
    key(card->findChild<QToolButton*>("cardChevron"), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return content()->card(2)->rowOptions()->buttons().first()->objectName() == "rowConfirmDelete"; }));
    click(content()->card(2)->rowOptions()->buttons().first());
    ASSERT_TRUE(waitUntil([&] {
        auto* b = root->findChild<QPushButton*>("confirmButton");
        return b && b->isVisible();
    }));
    click(root->findChild<QPushButton*>("confirmButton"));
    ASSERT_TRUE(snackShows(QString::fromUtf8("لا يمكن حذف تسكير مرحّل إلى القيود")));
    ASSERT_TRUE(showsDay("2024-05-07", 3));
    EXPECT_EQ(content()->card(2)->bondNum(), "8");
    EXPECT_EQ(screen()->rowMode(2), InvoiceMode::View);

    // The day's print opens the preview.
    key(screen(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return root->findChild<QWidget*>("webViewDialog") != nullptr; }));
}

// Without the mouse: open a card, edit it, reach its pickers and buttons with Tab, close a popup with
// Escape, save; then edit again and cancel from the keyboard.
TEST_F(GoldLockWindowTest, EditsALockByKeyboardAlone) {
    ASSERT_TRUE(showsDay("2024-05-05", 3));
    GoldLockEntryCard* card = content()->card(0);
    auto* chevron = card->findChild<QToolButton*>("cardChevron");
    chevron->setFocus();
    ASSERT_TRUE(waitUntil([&] { return chevron->hasFocus(); }));
    key(chevron, Qt::Key_Space);
    ASSERT_TRUE(card->isExpanded());
    key(chevron, Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return focused() == card->statementField()->lineEdit(); }));

    // Back to the pickers, a new account typed and picked; the item popup closed with Escape.
    key(focused(), Qt::Key_Backtab);
    ASSERT_EQ(focused(), card->itemPicker());
    key(focused(), Qt::Key_Backtab);
    ASSERT_EQ(focused(), card->accountPicker());
    pickByKeyboard(card->accountPicker(), "1201002");
    ASSERT_TRUE(waitUntil([&] { return focused() == card->itemPicker(); }));
    typeText(card->itemPicker(), "3101");
    ASSERT_TRUE(waitUntil([&] { return card->itemPicker()->isPopupOpen(); }));
    QCoreApplication::processEvents();
    key(card->itemPicker()->searchBox(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !card->itemPicker()->isPopupOpen(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(screen()->rowMode(0), InvoiceMode::Edit);
    EXPECT_EQ(card->accountPicker()->currentKey(), "102");
    EXPECT_EQ(card->itemPicker()->currentKey(), "2");

    // Tab walks the fields to the row's buttons; Enter presses save.
    ASSERT_TRUE(waitUntil([&] { return focused() == card->itemPicker(); }));
    for (CustomFormInput* input : {card->statementField(), card->quantityField(), card->priceField(), card->premiumField()}) {
        key(focused(), Qt::Key_Tab);
        ASSERT_EQ(focused(), input->lineEdit());
    }
    key(focused(), Qt::Key_Tab);
    ASSERT_EQ(focused(), card->rowOptions()->buttons().first());
    EXPECT_EQ(focused()->objectName(), "rowSaveEdit");
    key(focused(), Qt::Key_Return);
    EXPECT_TRUE(snackShows(tx("message.save_success")));
    ASSERT_TRUE(waitUntil([&] { return screen()->model()->goldlocks.value(0).accountGuideId == "102"; }));
    ASSERT_TRUE(showsDay("2024-05-05", 3));

    // Edit again, type, then cancel from the keyboard: the lock shows as stored.
    card = content()->card(0);
    ASSERT_TRUE(card->isExpanded());
    card->findChild<QToolButton*>("cardChevron")->setFocus();
    key(focused(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return focused() == card->statementField()->lineEdit(); }));
    typeText(focused(), "draft");
    QCoreApplication::processEvents();
    for (int i = 0; i < 5; ++i) key(focused(), Qt::Key_Tab);
    ASSERT_EQ(focused()->objectName(), "rowCancel");
    key(focused(), Qt::Key_Space);
    // The typed statement goes only once the user says so: Tab to "yes", Space.
    ASSERT_TRUE(waitUntil([&] { return focused() && focused()->objectName() == "cancelButton"; }));
    EXPECT_EQ(screen()->rowMode(0), InvoiceMode::Edit);
    key(focused(), Qt::Key_Tab);
    ASSERT_EQ(focused()->objectName(), "confirmButton");
    key(focused(), Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return screen()->rowMode(0) == InvoiceMode::View; }));
    ASSERT_TRUE(showsDay("2024-05-05", 3));
    EXPECT_EQ(content()->card(0)->statementField()->text(), QString::fromUtf8("بيع سبائك للعميل النقدي"));
}

TEST_F(GoldLockWindowTest, AnUnreachableServerSaysSo) {
    ASSERT_TRUE(showsDay("2024-05-05", 3));
    stand.stop();
    click(named("nextPageButton"));
    EXPECT_TRUE(snackShows(failure::kSomethingWentWrong));
    // The frame goes back to the page that showed a day.
    EXPECT_EQ(screen()->page(), 1);
}

// After a print and a share the day's keys still work: Page Down and Page Up step a day, Ctrl+P
// prints again and Ctrl+N opens a new lock.
TEST_F(GoldLockWindowTest, TheKeysWorkAfterAPrintAndAShare) {
    ASSERT_TRUE(showsDay("2024-05-05", 3));
    auto press = [&](Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QApplication::setActiveWindow(root);
        key(focused() ? focused() : screen(), k, m);
    };
    auto preview = [&] { return root->findChild<QWidget*>("webViewDialog"); };
    press(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return preview() != nullptr; }));
    key(focused() ? focused() : preview(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !preview() && !screen()->guard().linking(); }));
    click(named("shareDayButton"));
    ASSERT_TRUE(waitUntil([&] { return !screen()->guard().linking(); }));

    press(Qt::Key_PageDown);
    EXPECT_TRUE(showsDay("2024-05-06", 2)) << "Page Down";
    press(Qt::Key_PageUp);
    EXPECT_TRUE(showsDay("2024-05-05", 3)) << "Page Up";
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return preview() != nullptr; }, 3000)) << "Ctrl+P";
    key(focused() ? focused() : preview(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !preview() && !screen()->guard().linking(); }));
    press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return screen() && screen()->isStandaloneCreate(); }, 3000)) << "Ctrl+N";
}

// An update the service refuses leaves the row open with what was typed: the page still holds typed
// edits, so leaving it asks first.
TEST_F(GoldLockWindowTest, ARefusedUpdateKeepsTheRowsTypedEdits) {
    ASSERT_TRUE(showsDay("2024-05-05", 3));
    GoldLockEntryCard* card = content()->card(0);
    editByKeys(card);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(screen()->hasTypedEdits());
    typeText(focused(), "draft");
    key(focused(), Qt::Key_Tab);
    ASSERT_EQ(focused(), card->quantityField()->lineEdit());
    card->quantityField()->lineEdit()->selectAll();
    typeText(focused(), "0");  // the stand-in refuses a lock without a quantity
    QCoreApplication::processEvents();
    ASSERT_TRUE(screen()->hasTypedEdits());
    click(card->findChild<QWidget*>("rowSaveEdit"));
    ASSERT_TRUE(snackShows(QString::fromUtf8("الكمية يجب أن تكون أكبر من صفر")));
    ASSERT_TRUE(waitUntil([&] { return screen()->rowMode(0) == InvoiceMode::Edit; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(content()->card(0)->statementField()->text().contains("draft"));
    EXPECT_TRUE(screen()->hasTypedEdits());
}

// The day of the locks is the day shown, which the trader cannot type: a day the server writes with a
// time, or outside the calendar's years, never refuses an update.
TEST_F(GoldLockWindowTest, ALockIsUpdatedOnTheDayItIsOnWhateverItsForm) {
    ASSERT_TRUE(showsDay("2024-05-05", 3));
    screen()->model()->dateController->setText("2024-05-05 00:00:00");  // as a server may write it
    GoldLockEntryCard* card = content()->card(0);
    editByKeys(card);
    if (HasFatalFailure()) return;
    typeText(focused(), " edited");
    click(card->findChild<QWidget*>("rowSaveEdit"));
    ASSERT_TRUE(waitUntil([&] { return screen()->rowMode(0) == InvoiceMode::View && !screen()->guard().busy(); }))
        << snackText().toStdString();
    EXPECT_NE(snackText(), tx("date.invalid"));
    EXPECT_FALSE(named<CustomDatePicker>("goldlockDate")->input()->errorShown());
}
