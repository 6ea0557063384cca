// One Tab order per form (reading order, the numbered fields in their numbers' order, the exits,
// then round again) and Enter on buttons, in real widgets.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "support/await.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/form/custom_form_input.h"

namespace {
// A right-to-left form of two lines, a disabled and a read-only control, a button after them, and
// a bar outside the form with confirm and cancel.
struct TabForm {
    QWidget window;
    QWidget* form = new QWidget(&window);
    DropdownModel model;
    SearchableDropdown* picker;
    SearchableDropdown* locked;
    CustomFormInput* twenty;
    CustomFormInput* ten;
    CustomFormInput* readOnly;
    QComboBox* combo;
    QPushButton* add;
    QPushButton* confirm;
    QPushButton* cancel;
    FocusTraversalGroup* group = new FocusTraversalGroup(form);

    TabForm() {
        window.setLayoutDirection(Qt::RightToLeft);
        model.setItems({DropdownItem{"1", "one"}, DropdownItem{"2", "two"}});
        auto* outer = new QVBoxLayout(&window);
        auto* column = new QVBoxLayout(form);
        // Made in another order than they read: the page decides, not the making.
        twenty = new CustomFormInput({.focusOrder = 20}, form);
        picker = new SearchableDropdown(&model, form);
        auto* first = new QHBoxLayout;
        first->addWidget(picker);  // the start side: on the right
        first->addWidget(twenty);
        column->addLayout(first);
        ten = new CustomFormInput({.focusOrder = 10}, form);
        readOnly = new CustomFormInput({.readOnly = true, .focusOrder = 15}, form);
        combo = new QComboBox(form);
        combo->addItems({"a", "b"});
        auto* second = new QHBoxLayout;
        second->addWidget(ten);
        second->addWidget(readOnly);
        second->addWidget(combo);
        column->addLayout(second);
        locked = new SearchableDropdown(&model, form);
        locked->setReadOnly(true);
        column->addWidget(locked);
        add = new QPushButton("add", form);
        column->addWidget(add);
        outer->addWidget(form);
        auto* bar = new QWidget(&window);
        auto* buttons = new QHBoxLayout(bar);
        cancel = new QPushButton("cancel", bar);
        confirm = new QPushButton("confirm", bar);
        for (QPushButton* b : {cancel, confirm}) {
            b->setFocusPolicy(Qt::NoFocus);  // as the document bars make them
            buttons->addWidget(b);
        }
        outer->addWidget(bar);
        group->setExits([this] { return QList<QWidget*>{confirm, cancel}; });
        window.resize(600, 400);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    // The names of the widgets Tab (or Shift+Tab) reaches from the picker, n presses.
    QList<QWidget*> walk(int n, bool forward) {
        picker->setFocus();
        QList<QWidget*> seen;
        for (int i = 0; i < n; ++i) {
            QTest::keyClick(focused(), forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            seen << focused();
        }
        return seen;
    }
};
}  // namespace

TEST(TabOrder, ReadingOrderNumbersAmongThemselvesThenTheExitsAndRoundAgain) {
    TabForm f;
    ASSERT_GT(f.picker->x(), f.twenty->x()) << "right to left: the picker leads";
    // The numbered fields hold the places numbered fields hold in reading order, by their numbers;
    // read-only and disabled ones are passed over; no trap: the walk comes round.
    const QList<QWidget*> forward{f.ten->lineEdit(), f.twenty->lineEdit(), f.combo, f.add, f.confirm, f.cancel, f.picker};
    EXPECT_EQ(f.walk(7, true), forward);
    QList<QWidget*> backward{f.cancel, f.confirm, f.add, f.combo, f.twenty->lineEdit(), f.ten->lineEdit(), f.picker};
    EXPECT_EQ(f.walk(7, false), backward);

    // Enter in a field goes on in the same order; Enter on a list choice goes on too.
    f.ten->lineEdit()->setFocus();
    QTest::keyClick(f.focused(), Qt::Key_Return);
    EXPECT_EQ(f.focused(), f.twenty->lineEdit());
    f.combo->setFocus();
    QTest::keyClick(f.combo, Qt::Key_Return);
    EXPECT_EQ(f.focused(), f.add);

    // A control that becomes read-only or hidden leaves the walk; one clicked out of the walk goes on from its place.
    f.combo->hide();
    f.twenty->setReadOnly(true);
    EXPECT_EQ(f.walk(3, true), (QList<QWidget*>{f.ten->lineEdit(), f.add, f.confirm}));
    f.readOnly->lineEdit()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(f.focused(), Qt::Key_Tab);
    EXPECT_EQ(f.focused(), f.add);
}

TEST(TabOrder, EnterPressesTheFocusedButtonAndAPickerPicksAndGoesOn) {
    TabForm f;
    QSignalSpy added(f.add, &QPushButton::clicked);
    QSignalSpy confirmed(f.confirm, &QPushButton::clicked);
    f.add->setFocus();
    QTest::keyClick(f.add, Qt::Key_Return);
    QTest::keyClick(f.add, Qt::Key_Enter);
    EXPECT_EQ(added.count(), 2);
    f.walk(5, true);  // to confirm
    ASSERT_EQ(f.focused(), f.confirm);
    QTest::keyClick(f.confirm, Qt::Key_Return);
    EXPECT_EQ(confirmed.count(), 1);
    f.confirm->setEnabled(false);
    f.confirm->setFocus();
    QTest::keyClick(f.focused(), Qt::Key_Return);
    EXPECT_EQ(confirmed.count(), 1) << "a disabled button is not pressed";

    // A check box keeps Space for itself: Enter does not toggle it.
    auto* box = new QCheckBox("box", f.form);
    box->show();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->isChecked());

    // The picker: typing filters, Enter picks and goes on to the next field; Escape keeps the choice.
    f.picker->setFocus();
    QTest::keyClicks(f.picker, "tw");
    ASSERT_TRUE(f.picker->isPopupOpen());
    QTest::keyClick(f.picker->searchBox(), Qt::Key_Return);
    EXPECT_EQ(f.picker->currentKey(), "2");
    EXPECT_TRUE(waitUntil([&] { return f.focused() == f.ten->lineEdit(); }, 2000));
    f.picker->setFocus();
    QTest::keyClicks(f.picker, "o");
    QTest::keyClick(f.picker->searchBox(), Qt::Key_Escape);
    EXPECT_EQ(f.picker->currentKey(), "2");
    EXPECT_TRUE(waitUntil([&] { return f.focused() == f.picker; }, 2000));
}
