// The shared searchable dropdown, driven by keyboard and mouse in real widgets.
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

#include "data/models/account_guide.h"
#include "platform/localization.h"
#include "support/await.h"
#include "widgets/dropdown/searchable_dropdown.h"

namespace {
AccountGuide account(const QString& code, const QString& nameA, const QString& nameE) {
    AccountGuide a;
    a.id = code + "-id";
    a.totalCode = code;
    a.nameA = nameA;
    a.nameE = nameE;
    return a;
}

QList<DropdownItem> accountItems(const QList<AccountGuide>& accounts) {
    return DropdownModel::itemsOf<AccountGuide>(
        accounts, &AccountGuide::totalCode, [](const AccountGuide& a) { return a.totalCode + " - " + a.nameA; },
        {&AccountGuide::totalCode, &AccountGuide::nameA});
}

const QList<AccountGuide> kAccounts = {
    account("1201001", QString::fromUtf8("علي أحمد"), "Ali Ahmed"),
    account("1201002", QString::fromUtf8("مؤسسة النور"), "Alnoor"),
    account("1201003", "Ali Gold Trading", "Ali Gold"),
    account("2101001", QString::fromUtf8("مورد الذهب"), "Gold supplier"),
};

// A window holding a field and a picker over a shared accounts model.
struct PickerFixture {
    QWidget window;
    DropdownModel model;
    QLineEdit* before;
    SearchableDropdown* picker;
    QLineEdit* after;
    PickerFixture() {
        model.setItems(accountItems(kAccounts));
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        layout->addWidget(before);
        picker = new SearchableDropdown(&model, &window);
        picker->setHint("customer");
        layout->addWidget(picker);
        after = new QLineEdit(&window);
        layout->addWidget(after);
        layout->addStretch();
        window.resize(400, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        picker->setFocus();
    }
    QStringList shownRows() const {
        QStringList rows;
        auto* list = picker->listView();
        for (int r = 0; list && r < list->model()->rowCount(); ++r) rows << list->model()->index(r, 0).data().toString();
        return rows;
    }
};
}  // namespace

TEST(SearchableDropdown, FiltersCaseSensitivelyOverTheNamedFieldsOnly) {
    DropdownModel model;
    model.setItems(accountItems(kAccounts));
    DropdownFilterProxy proxy(&model);
    struct Case {
        const char* needle;
        QStringList keys;
    } cases[] = {
        {"", {"1201001", "1201002", "1201003", "2101001"}},
        {"1201", {"1201001", "1201002", "1201003"}},
        {"Ali", {"1201003"}},        // the English names are not searched
        {"ali", {}},                 // case-sensitive
        {"علي", {"1201001"}},
        {"الذهب", {"2101001"}},
        {" - ", {}},                 // the shown text is not a search field here
    };
    for (const auto& c : cases) {
        proxy.setNeedle(QString::fromUtf8(c.needle));
        QStringList keys;
        for (int r = 0; r < proxy.rowCount(); ++r) keys << proxy.index(r, 0).data(DropdownModel::KeyRole).toString();
        EXPECT_EQ(keys, c.keys) << c.needle;
    }
}

TEST(SearchableDropdown, TypingOpensArrowsMoveEnterPicksAndFocusComesBack) {
    PickerFixture f;
    QSignalSpy picked(f.picker, &SearchableDropdown::picked);
    QTest::keyClicks(f.picker, "12");  // the first character opens the popup and starts the search
    ASSERT_TRUE(f.picker->isPopupOpen());
    QLineEdit* search = f.picker->searchBox();
    EXPECT_EQ(search->text(), "12");
    EXPECT_EQ(search->placeholderText(), tx("field.search_hint"));
    QTest::keyClicks(search, "01");
    EXPECT_EQ(f.shownRows(), QStringList({QString::fromUtf8("1201001 - علي أحمد"),
                                          QString::fromUtf8("1201002 - مؤسسة النور"), "1201003 - Ali Gold Trading"}));
    QTest::keyClick(search, Qt::Key_Down);
    QTest::keyClick(search, Qt::Key_Down);
    QTest::keyClick(search, Qt::Key_Up);
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_FALSE(f.picker->isPopupOpen());
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toString(), "1201002");
    EXPECT_EQ(f.picker->currentKey(), "1201002");
    EXPECT_EQ(f.picker->displayText(), QString::fromUtf8("1201002 - مؤسسة النور"));
    // Enter picked and went on to the next field, as Tab does.
    EXPECT_TRUE(waitUntil([&] { return f.after->hasFocus(); }, 2000));

    // Reopened, the list starts at the picked item; Tab closes it without picking and goes on.
    f.picker->setFocus();
    QTest::keyClick(f.picker, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(f.picker->isPopupOpen());
    EXPECT_EQ(f.picker->listView()->currentIndex().data(DropdownModel::KeyRole).toString(), "1201002");
    QTest::keyClick(f.picker->searchBox(), Qt::Key_Down);
    QTest::keyClick(f.picker->searchBox(), Qt::Key_Tab);
    EXPECT_FALSE(f.picker->isPopupOpen());
    EXPECT_EQ(picked.count(), 1);
    EXPECT_EQ(f.picker->currentKey(), "1201002");
    EXPECT_TRUE(waitUntil([&] { return f.after->hasFocus(); }, 2000));
    f.picker->setFocus();
    QTest::keyClick(f.picker, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(f.picker->isPopupOpen());
    EXPECT_EQ(f.picker->listView()->currentIndex().data(DropdownModel::KeyRole).toString(), "1201002");
}

TEST(SearchableDropdown, EnterOpensAndEscapeClosesWithoutPicking) {
    PickerFixture f;
    f.picker->setCurrentKey("1201003");
    QSignalSpy picked(f.picker, &SearchableDropdown::picked);
    QTest::keyClick(f.picker, Qt::Key_Return);
    ASSERT_TRUE(f.picker->isPopupOpen());
    EXPECT_EQ(f.picker->searchBox()->text(), "");
    QTest::keyClick(f.picker->searchBox(), Qt::Key_Down);
    QTest::keyClick(f.picker->searchBox(), Qt::Key_Escape);
    EXPECT_FALSE(f.picker->isPopupOpen());
    EXPECT_EQ(picked.count(), 0);
    EXPECT_EQ(f.picker->currentKey(), "1201003");
    EXPECT_TRUE(waitUntil([&] { return f.picker->hasFocus(); }, 2000));
    // Enter on a search that finds nothing picks nothing and leaves the popup open.
    QTest::keyClick(f.picker, Qt::Key_F4);
    QTest::keyClicks(f.picker->searchBox(), "zzz");
    QTest::keyClick(f.picker->searchBox(), Qt::Key_Return);
    EXPECT_EQ(picked.count(), 0);
    EXPECT_TRUE(f.picker->isPopupOpen());
}

TEST(SearchableDropdown, AClickPicksAndTheClearButtonClears) {
    PickerFixture f;
    QSignalSpy picked(f.picker, &SearchableDropdown::picked);
    QSignalSpy cleared(f.picker, &SearchableDropdown::cleared);
    QTest::mouseClick(f.picker, Qt::LeftButton);
    ASSERT_TRUE(f.picker->isPopupOpen());
    QListView* list = f.picker->listView();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(3, 0)).center());
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(f.picker->currentKey(), "2101001");
    auto* clear = f.picker->findChild<QWidget*>("dropdownClear");
    ASSERT_TRUE(clear->isVisible());
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(f.picker->currentKey(), "");
    EXPECT_EQ(f.picker->displayText(), "customer");
    EXPECT_FALSE(clear->isVisible());
    // Read-only: shows its item, neither opens nor offers clearing.
    f.picker->setCurrentKey("1201001");
    f.picker->setReadOnly(true);
    EXPECT_FALSE(clear->isVisible());
    QTest::keyClick(f.picker, Qt::Key_Return);
    QTest::mouseClick(f.picker, Qt::LeftButton);
    EXPECT_FALSE(f.picker->isPopupOpen());
}

TEST(SearchableDropdown, KeepsItsChoiceByKeyAcrossReloadsAndSharesTheModel) {
    PickerFixture f;
    auto* second = new SearchableDropdown(&f.model, &f.window);
    QSignalSpy picked(f.picker, &SearchableDropdown::picked);
    f.picker->setCurrentKey("1201002");  // from code: no signal
    second->setCurrentKey("2101001");
    EXPECT_EQ(picked.count(), 0);
    QList<AccountGuide> renamed = kAccounts;
    renamed[1].nameA = QString::fromUtf8("مؤسسة النور الجديدة");
    std::swap(renamed[0], renamed[3]);
    f.model.setItems(accountItems(renamed));
    EXPECT_EQ(f.picker->displayText(), QString::fromUtf8("1201002 - مؤسسة النور الجديدة"));
    EXPECT_EQ(second->displayText(), QString::fromUtf8("2101001 - مورد الذهب"));
    f.model.setItems(accountItems(kAccounts.mid(0, 1)));  // the key is gone: the hint shows
    EXPECT_EQ(f.picker->displayText(), "customer");
    EXPECT_EQ(f.picker->currentItem(), nullptr);
}

TEST(SearchableDropdown, TheWheelScrollsThePageAndNeverChangesThePicker) {
    DropdownModel model;
    model.setItems(accountItems(kAccounts));
    QScrollArea area;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* picker = new SearchableDropdown(&model, content);
    picker->setCurrentKey("1201001");
    layout->addWidget(picker);
    layout->addSpacing(3000);
    area.setWidget(content);
    area.setWidgetResizable(true);
    area.resize(300, 300);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    picker->setFocus();
    // The picker leaves a wheel turn unaccepted, so Qt hands it on to the page under it.
    const QPoint at = picker->rect().center();
    QWheelEvent wheel(at, picker->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(picker, &wheel);
    EXPECT_FALSE(wheel.isAccepted());
    QApplication::sendEvent(area.viewport(), &wheel);
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
    EXPECT_EQ(picker->currentKey(), "1201001");
    EXPECT_FALSE(picker->isPopupOpen());
}

TEST(SearchableDropdown, DebouncesTheFilterButEnterUsesWhatWasTyped) {
    PickerFixture f;
    f.picker->setFilterDebounce(300);
    QTest::keyClick(f.picker, Qt::Key_Return);
    QTest::keyClicks(f.picker->searchBox(), "2101");
    EXPECT_EQ(f.shownRows().size(), 4);  // not filtered yet
    EXPECT_TRUE(waitUntil([&] { return f.shownRows().size() == 1; }, 2000));
    for (int i = 0; i < 4; ++i) QTest::keyClick(f.picker->searchBox(), Qt::Key_Backspace);
    QTest::keyClicks(f.picker->searchBox(), "1201003");
    QTest::keyClick(f.picker->searchBox(), Qt::Key_Return);  // before the debounce ends
    EXPECT_EQ(f.picker->currentKey(), "1201003");
}

TEST(SearchableDropdown, ThePopupStandsUnderTheFieldAtMost300PixelsHigh) {
    PickerFixture f;
    QList<DropdownItem> many;
    for (int i = 0; i < 5000; ++i) many << DropdownItem{QString::number(i), QString("Account %1").arg(i), {}, {}};
    f.model.setItems(many);
    f.window.move(0, 0);
    QTest::keyClick(f.picker, Qt::Key_Return);
    ASSERT_TRUE(f.picker->isPopupOpen());
    const QRect popup = f.picker->popup()->geometry();
    EXPECT_LE(popup.height(), SearchableDropdown::kMaxPopupHeight);
    EXPECT_EQ(popup.top(), f.picker->mapToGlobal(QPoint(0, f.picker->height())).y());
    EXPECT_GE(popup.width(), f.picker->width());
    QTest::keyClicks(f.picker->searchBox(), "Account 4999");
    EXPECT_EQ(f.shownRows(), QStringList({"Account 4999"}));
    EXPECT_LT(f.picker->popup()->height(), popup.height());  // fits what is shown
}

// Wherever the field stands on the screen, the whole popup stays on it: under the field when the
// list fits there, above it when it fits there, else on the side with more room with a shorter list.
TEST(SearchableDropdown, ThePopupStaysOnTheScreenWhereverTheFieldStands) {
    PickerFixture f;
    QList<DropdownItem> many;
    for (int i = 0; i < 40; ++i) many << DropdownItem{QString::number(i), QString("Branch %1").arg(i), {}, {}};
    f.model.setItems(many);
    const QRect area = f.window.screen()->availableGeometry();
    enum class Side { Below, Above, Either };
    struct Case {
        const char* where;
        double fieldAt;  // the field's top, as a fraction of the screen's height
        Side side;
    };
    const Case cases[] = {
        {"near the top", 0.05, Side::Below},
        {"near the bottom", 0.85, Side::Above},
        {"in the middle, too little room on either side", 0.45, Side::Either},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // The window is placed so that the picker's top is at the height asked.
        const int pickerTop = f.picker->mapTo(&f.window, QPoint(0, 0)).y();
        f.window.move(area.left() + 20, area.top() + int(area.height() * c.fieldAt) - pickerTop);
        QTest::qWait(20);
        QTest::keyClick(f.picker, Qt::Key_Return);
        ASSERT_TRUE(f.picker->isPopupOpen());
        const QRect popup = f.picker->popup()->geometry();
        const QRect field(f.picker->mapToGlobal(QPoint(0, 0)), f.picker->size());
        EXPECT_TRUE(area.contains(popup)) << popup.y() << "+" << popup.height() << " in " << area.height();
        EXPECT_FALSE(popup.intersects(field)) << "the field stays visible";
        if (c.side == Side::Below) EXPECT_EQ(popup.top(), field.bottom() + 1);
        if (c.side == Side::Above) EXPECT_EQ(popup.bottom(), field.top() - 1);
        EXPECT_GE(f.picker->listView()->height(), f.picker->listView()->sizeHintForRow(0)) << "at least a row shows";
        QTest::keyClick(f.picker->searchBox(), Qt::Key_Escape);
        ASSERT_FALSE(f.picker->isPopupOpen());
    }
}

// A list that counts how often its rows' texts are read (a measure reads every row's).
class TextReadCountingModel : public DropdownModel {
public:
    mutable int textReads = 0;
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole) ++textReads;
        return DropdownModel::data(index, role);
    }
};

// Every row of a form builds its own picker over the shared list: the list's widest row is measured
// for the first of them only, and again once the list or the font changes, so that the popup
// follows a longer entry or a larger font.
TEST(SearchableDropdown, PickersOverOneListMeasureItOnceUntilTheListOrTheFontChanges) {
    constexpr int kItems = 3000;
    QWidget window;
    window.resize(1000, 400);
    TextReadCountingModel model;
    QList<DropdownItem> items;
    for (int i = 0; i < kItems; ++i) items << DropdownItem{QString::number(i), QString("Item %1").arg(i), {}, {}};
    model.setItems(items);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Opens a new row's picker, as the form does, and gives its popup's width and the rows read.
    int row = 0;
    const auto openNewRow = [&](SearchableDropdown** made = nullptr) {
        auto* picker = new SearchableDropdown(&model, &window);
        picker->setGeometry(10, 10 + 48 * (row++ % 6), 150, 44);
        picker->show();
        if (made) *made = picker;
        model.textReads = 0;
        picker->openPopup();
        EXPECT_TRUE(picker->isPopupOpen());
        const int width = picker->popup()->width();
        picker->closePopup();
        return std::pair{width, model.textReads};
    };

    const auto [firstWidth, firstReads] = openNewRow();
    EXPECT_GE(firstReads, kItems) << "the first picker measures every row";
    SearchableDropdown* tenth = nullptr;
    for (int i = 2; i <= 10; ++i) {
        const auto [width, reads] = openNewRow(&tenth);
        EXPECT_EQ(width, firstWidth) << "row " << i;
        EXPECT_LT(reads, kItems / 10) << "row " << i << " measures the list again";
    }

    items.last().text = QString("Item %1 with a name far longer than any other in the list").arg(kItems);
    model.setItems(items);
    const auto [longerWidth, longerReads] = openNewRow();
    EXPECT_GE(longerReads, kItems) << "a changed list is measured again";
    EXPECT_GT(longerWidth, firstWidth + 100) << "the popup follows the longer entry";
    model.textReads = 0;
    tenth->openPopup();
    EXPECT_EQ(tenth->popup()->width(), longerWidth) << "an open-before picker follows it too";
    tenth->closePopup();

    // The application's font grows (restored when the test ends).
    const QFont before = QApplication::font();
    const std::unique_ptr<QFont, void (*)(QFont*)> restore(new QFont(before), [](QFont* font) {
        QApplication::setFont(*font);
        delete font;
    });
    QFont larger = before;
    larger.setPointSizeF(before.pointSizeF() * 1.5);
    QApplication::setFont(larger);
    const auto [largerWidth, largerReads] = openNewRow();
    EXPECT_GE(largerReads, kItems) << "the list is measured again in the larger font";
    EXPECT_GT(largerWidth, longerWidth + 100) << "the popup follows the larger font";
    const auto [nextWidth, nextReads] = openNewRow();
    EXPECT_EQ(nextWidth, largerWidth);
    EXPECT_LT(nextReads, kItems / 10) << "the measure in the larger font is kept too";
}
