#pragma once
// What the statement's screen tests share: picking by keyboard, and reading toasts and snack bars.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "business_logic/cubit/tenant/tenant_cubit.h"
#include "business_logic/helper/di.h"
#include "support/await.h"
#include "widgets/typing.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/feedback/toast.h"

namespace kashf_test {

// Types into the picker (which opens its search) and picks the first match with Enter.
inline bool pickByKeyboard(SearchableDropdown* picker, const QString& typed) {
    if (!picker) return false;
    picker->setFocus();
    typeText(picker, typed);
    if (!picker->isPopupOpen()) return false;
    QTest::keyClick(picker->searchBox(), Qt::Key_Return);
    return !picker->isPopupOpen();
}

// Points the session's tenant at a host, e.g. one where nothing listens (a refused connection).
inline void pointTenantAt(const QString& host) {
    auto& tenants = di::sl().get<TenantCubit>();
    tenants.setCurrentTenant(Tenant{QStringLiteral("1"), QStringLiteral("Demo"), host});
    tenants.initializeOrUpdateCurrentTenant();
}
// A loopback port where nothing listens.
inline const QString kRefusingHost = QStringLiteral("127.0.0.1:1");

// The newest visible toast's text anywhere, or "".
inline QString toastText() {
    QString text;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (Toast* toast : top->findChildren<Toast*>())
            if (toast->isVisible()) text = toast->text();
    return text;
}

inline QString snackText() {
    QString text;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (SnackBar* bar : top->findChildren<SnackBar*>())
            if (bar->isVisible()) text = bar->message();
    return text;
}

// Closes every toast and snack bar, so that the next check sees only new ones.
inline void clearMessages() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (Toast* toast : top->findChildren<Toast*>()) delete toast;
        for (SnackBar* bar : top->findChildren<SnackBar*>()) delete bar;
    }
}

}  // namespace kashf_test
