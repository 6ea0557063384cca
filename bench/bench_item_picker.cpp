// Opening the item picker of a new invoice row over 5,000 items, as every row builds its own picker
// over the one shared list: the first row's open (which measures the list's widest row) and the
// tenth row's (which finds the measure kept with the list), next to a bare popup of the same rows (a
// search box over a QListView on a QStandardItemModel, as wide as its widest row, measured by the
// view for the first popup and kept for the next ones), the two alternating round by round; the
// figures are the medians of five runs of the program. The picker's open may cost at most 2 times
// the bare popup's at the first row (its rows find their own text direction as they are measured)
// and 2.5 times at the tenth (where both are a few milliseconds, and the picker places its popup and
// its current row); a picker that measured the list at every row would cost tens of times the bare
// popup at the tenth.
#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "support/figures.h"
#include "widgets/dropdown/searchable_dropdown.h"

namespace {

constexpr int kItems = 5000;
constexpr int kRows = 10;

QList<DropdownItem> itemRows() {
    QList<DropdownItem> items;
    items.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
        const QString code = QString::number(3101001 + i);
        const QString name = QStringLiteral("%1 %2 عيار %3 رقم %4")
                                 .arg(i % 3 ? QStringLiteral("خاتم") : QStringLiteral("سوار"),
                                      i % 2 ? QStringLiteral("ذهب") : QStringLiteral("Gold"))
                                 .arg(i % 2 ? 21 : 18)
                                 .arg(i);
        items << DropdownItem{code, code + QStringLiteral(" - ") + name, {code, name}, {}};
    }
    return items;
}

// A bare popup: a search box over a list of the rows, under a field, as wide as its widest row.
class BarePickerPopup : public QFrame {
public:
    BarePickerPopup(QStandardItemModel* rows, int* widest, QWidget* field) : QFrame(field, Qt::Popup) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLineEdit(this));
        auto* list = new QListView(this);
        list->setUniformItemSizes(true);
        list->setModel(rows);
        layout->addWidget(list);
        if (*widest < 0) *widest = list->sizeHintForColumn(0);
        setGeometry(QRect(field->mapToGlobal(QPoint(0, field->height())), QSize(*widest + 40, 300)));
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (auto code = bench::medianOfRuns(5)) return *code;
    // The offscreen platform says at each popup that it cannot raise it nor grab the keyboard.
    static const QtMessageHandler shown = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (!text.startsWith(QLatin1String("This plugin does not support"))) shown(type, context, text);
    });
    QApplication app(argc, argv);
    const QList<DropdownItem> items = itemRows();

    QWidget window;
    window.resize(1000, 700);
    window.show();
    QCoreApplication::processEvents();

    DropdownModel model;
    QStandardItemModel bareRows;
    for (const DropdownItem& item : items) bareRows.appendRow(new QStandardItem(item.text));

    // One form's rows: each opens a new picker and closes it; the microseconds of each open.
    const auto pickerRows = [&] {
        model.setItems(items);  // a freshly loaded list: the first row measures it
        std::vector<double> us;
        std::vector<std::unique_ptr<SearchableDropdown>> pickers;
        for (int row = 0; row < kRows; ++row) {
            QElapsedTimer t;
            t.start();
            auto picker = std::make_unique<SearchableDropdown>(&model, &window);
            picker->setGeometry(10, 10 + 50 * (row % 10), 200, 44);
            picker->show();
            picker->openPopup();
            QCoreApplication::processEvents();
            us.push_back(t.nsecsElapsed() / 1000.0);
            picker->closePopup();
            pickers.push_back(std::move(picker));
        }
        return us;
    };
    const auto bareRows10 = [&] {
        int widest = -1;  // measured by the first popup, kept for the others
        std::vector<double> us;
        std::vector<std::unique_ptr<QWidget>> fields;
        for (int row = 0; row < kRows; ++row) {
            QElapsedTimer t;
            t.start();
            auto field = std::make_unique<QLineEdit>(&window);
            field->setGeometry(10, 10 + 50 * (row % 10), 200, 44);
            field->show();
            auto* popup = new BarePickerPopup(&bareRows, &widest, field.get());
            popup->show();
            QCoreApplication::processEvents();
            us.push_back(t.nsecsElapsed() / 1000.0);
            popup->hide();
            fields.push_back(std::move(field));
        }
        return us;
    };

    pickerRows();  // warm both
    bareRows10();
    std::vector<double> pickerFirst, pickerTenth, bareFirst, bareTenth;
    for (int round = 0; round < 7; ++round) {
        const std::vector<double> picker = pickerRows();
        const std::vector<double> bare = bareRows10();
        pickerFirst.push_back(picker.front());
        pickerTenth.push_back(picker.back());
        bareFirst.push_back(bare.front());
        bareTenth.push_back(bare.back());
    }
    bench::Figures figures;
    figures.note("item picker, %d items, first row's open: %s us", kItems, bench::spread(pickerFirst, 0).constData());
    figures.note("bare popup, first open:                  %s us", bench::spread(bareFirst, 0).constData());
    figures.note("item picker, tenth row's open:           %s us", bench::spread(pickerTenth, 0).constData());
    figures.note("bare popup, tenth open:                  %s us", bench::spread(bareTenth, 0).constData());
    figures.atMost("item picker first open, picker / bare popup", bench::median(pickerFirst) / bench::median(bareFirst), 2.0,
                   QStringLiteral("measuring every item's row width once (a shaped text a row)"));
    figures.atMost("item picker tenth row's open, picker / bare popup",
                   bench::median(pickerTenth) / bench::median(bareTenth), 2.5,
                   QStringLiteral("a row's picker measuring the whole list again instead of the measure kept with it"));
    return figures.exitCode();
}
