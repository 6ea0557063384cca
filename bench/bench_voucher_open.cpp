// Opening a voucher of 100 rows and one of 10 in the voucher form, each over 2,000 accounts, in one
// run, the two alternating; the figure is the median of five runs of the program: the cost per row
// of each. Every account picker shares one item model, so a row costs the
// same in a long voucher as in a short one: the larger may cost at most 20 % more per row.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "business_logic/cubit/sanad/sanad_field_visibility_cubit.h"
#include "business_logic/cubit/sanad/sanad_row_cubit.h"
#include "business_logic/cubit/sanad/sanad_selection_cubit.h"
#include "business_logic/cubit/section_flag/sanad_setting_cubit.h"
#include "widgets/dropdown/dropdown_model.h"
#include "widgets/sanad/sanad_invoice_builder.h"
#include "support/figures.h"

namespace {

InitSanadInvoiceData initData(int accounts) {
    InitSanadInvoiceData init;
    for (int i = 0; i < accounts; ++i) {
        AccountGuide a;
        a.id = QString::number(i + 1);
        a.totalCode = QString::number(1201000 + i);
        a.nameAOriginal = QStringLiteral("حساب رقم %1").arg(i);
        init.accountGuides << a;
    }
    for (int i = 0; i < 3; ++i) {
        Currency c;
        c.id = QString::number(i + 1);
        c.code = QStringLiteral("C%1").arg(i);
        c.nameA = QStringLiteral("عملة %1").arg(i);
        init.currencies << c;
    }
    init.definitionPayMethods = {QStringLiteral("نقدي"), QStringLiteral("شبكة"), QStringLiteral("تحويل")};
    return init;
}

SanadInvoiceDataPtr voucher(int rows) {
    SanadList list;
    for (int i = 0; i < rows; ++i) {
        Sanad s = Sanad::empty(1);
        s.bondNum = QStringLiteral("1001");
        s.money = QString::number(100 + i);
        s.accountGuideId = QString::number(1 + (i * 37) % 2000);
        s.currencyId = QStringLiteral("1");
        s.paymentMethodId = QStringLiteral("0");
        list << s;
    }
    return SanadInvoiceData::fromSanads(list);
}

struct Form {
    SanadSelectionCubit selection;
    SanadRowCubit rows{&selection};
    SanadFieldVisibilityCubit visibility{std::make_shared<SanadRepo>(std::make_shared<SanadService>(SanadType::Kabd))};
    SanadSettingCubit settings{SanadSettingRepo{}, SanadType::Kabd};
    DropdownModel accounts;
    DropdownModel currencies;
};

// Microseconds per row to open (build, lay out and paint) a voucher of that many rows, once.
double microsPerRow(Form& form, const InitSanadInvoiceData& init, int rows) {
    const SanadInvoiceDataPtr data = voucher(rows);
    QElapsedTimer t;
    t.start();
    form.selection.init(data->allAccountGuideIds(), data->allBankIds(), data->allCurrencyIds(),
                        data->allDefinitionPaymentMethods());
    SanadInvoiceBuilderInputs inputs{data, init, true, SanadType::Kabd, true, false};
    auto* builder = new SanadInvoiceBuilder(
        {form.selection, form.rows, form.visibility, form.settings, &form.accounts, &form.currencies}, inputs);
    builder->resize(1280, 800);
    builder->show();
    QCoreApplication::processEvents();
    const double us = double(t.nsecsElapsed()) / 1000.0 / rows;
    delete builder;
    QCoreApplication::processEvents();
    return us;
}

}  // namespace

int main(int argc, char** argv) {
    if (auto code = bench::medianOfRuns(5)) return *code;
    QApplication app(argc, argv);
    const InitSanadInvoiceData init = initData(2000);
    Form form;
    sanad_form::fillModels(init, &form.accounts, &form.currencies);
    for (int i = 0; i < 2; ++i) {  // warm up
        microsPerRow(form, init, 10);
        microsPerRow(form, init, 100);
    }
    std::vector<double> small, large;
    for (int round = 0; round < 7; ++round) {
        small.push_back(microsPerRow(form, init, 10));
        large.push_back(microsPerRow(form, init, 100));
    }
    bench::Figures figures;
    figures.note("voucher of  10 rows, 2000 accounts: %s us per row", bench::spread(small, 1).constData());
    figures.note("voucher of 100 rows, 2000 accounts: %s us per row", bench::spread(large, 1).constData());
    figures.atMost("voucher opened, per row 100 rows / 10 rows", bench::median(large) / bench::median(small), 1.2);
    return figures.exitCode();
}
