// Filtering 5,000 accounts as they are typed into the account picker's search box, next to a bare
// QListView over a QSortFilterProxyModel of the same texts, in one run, the two alternating pass by
// pass; the figure is the median of five runs of the program. The picker may cost at most
// 1.5 times the bare list per keystroke.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "data/models/account_guide.h"
#include "support/figures.h"
#include "widgets/dropdown/searchable_dropdown.h"

namespace {

const char* const kNames[] = {"علي", "محمد", "مؤسسة", "النور", "الذهب", "فهد", "سارة", "للمجوهرات", "Gold", "Trading"};

QList<AccountGuide> accounts(int n) {
    QList<AccountGuide> list;
    for (int i = 0; i < n; ++i) {
        AccountGuide a;
        a.id = QString::number(i + 1);
        a.totalCode = QString::number(1201000 + i);
        a.nameA = QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(kNames[i % 10]), QString::fromUtf8(kNames[(i / 10) % 10]))
                      .arg(i);
        list << a;
    }
    return list;
}

QString shown(const AccountGuide& a) { return a.totalCode + QStringLiteral(" - ") + a.nameA; }

// What a user types, keystroke by keystroke, then erases: by code and by name.
const QStringList kKeystrokes = [] {
    QStringList steps;
    for (const QString& word : {QStringLiteral("1201234"), QString::fromUtf8("الذهب 4")}) {
        for (int i = 1; i <= word.size(); ++i) steps << word.left(i);
        for (int i = word.size() - 1; i >= 0; --i) steps << word.left(i);
    }
    return steps;
}();

// Microseconds per keystroke over one pass of the keystrokes.
template <class Fn>
double microsPerKeystroke(Fn typeOne) {
    QElapsedTimer t;
    t.start();
    for (const QString& text : kKeystrokes) {
        typeOne(text);
        QCoreApplication::processEvents();  // the views lay out what the filter left
    }
    return double(t.nsecsElapsed()) / 1000.0 / kKeystrokes.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (auto code = bench::medianOfRuns(5)) return *code;
    QApplication app(argc, argv);
    const QList<AccountGuide> list = accounts(5000);

    // The picker, open, with its search box.
    DropdownModel model;
    model.setItems(DropdownModel::itemsOf<AccountGuide>(list, &AccountGuide::totalCode, shown,
                                                        {&AccountGuide::totalCode, &AccountGuide::nameA}));
    QWidget window;
    auto* picker = new SearchableDropdown(&model, &window);
    picker->setGeometry(10, 10, 360, 44);
    window.resize(400, 400);
    window.show();
    picker->openPopup();
    QLineEdit* search = picker->searchBox();

    // The bare baseline: the same texts in a QStandardItemModel behind a QSortFilterProxyModel.
    QStandardItemModel bareModel;
    for (const AccountGuide& a : list) bareModel.appendRow(new QStandardItem(shown(a)));
    QSortFilterProxyModel bareProxy;
    bareProxy.setSourceModel(&bareModel);
    QListView bareView;
    bareView.setUniformItemSizes(true);  // the cheapest layout a list view has, as the picker's
    bareView.setModel(&bareProxy);
    bareView.resize(360, 256);
    bareView.show();

    const auto pickerPass = [&] { return microsPerKeystroke([&](const QString& text) { search->setText(text); }); };
    const auto barePass = [&] { return microsPerKeystroke([&](const QString& text) { bareProxy.setFilterFixedString(text); }); };
    pickerPass();  // warm both
    barePass();
    std::vector<double> pickerUs, bareUs;
    for (int round = 0; round < 7; ++round) {
        pickerUs.push_back(pickerPass());
        bareUs.push_back(barePass());
    }
    bench::Figures figures;
    figures.note("account picker, 5000 accounts: %s us per keystroke", bench::spread(pickerUs, 1).constData());
    figures.note("bare list view over a filter:  %s us per keystroke", bench::spread(bareUs, 1).constData());
    figures.atMost("account picker keystroke, picker / bare list", bench::median(pickerUs) / bench::median(bareUs), 1.5);
    return figures.exitCode();
}
