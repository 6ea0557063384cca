#pragma once
// The root view: the main window with the page stack, opened at the splash route.
#include <QMainWindow>
#include <memory>

#include "platform/navigator.h"

class Routes;
class UserCubit;
class BranchCubit;
class RateCubit;

namespace nuvarel {

class Nuvarel : public QMainWindow {
    Q_OBJECT
public:
    static inline const QString kInitialRoute = QStringLiteral("/splash-screen");

    Nuvarel(std::shared_ptr<Routes> routes, UserCubit* userCubit, BranchCubit* branchCubit, RateCubit* rateCubit,
            QWidget* parent = nullptr);

    Navigator& navigator() { return *_navigator; }
    UserCubit& userCubit() const { return *_userCubit; }
    BranchCubit& branchCubit() const { return *_branchCubit; }
    RateCubit& rateCubit() const { return *_rateCubit; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool _leaving = false;  // the page's leave guard agreed to the close
    std::shared_ptr<Routes> _routes;
    UserCubit* _userCubit;
    BranchCubit* _branchCubit;
    RateCubit* _rateCubit;
    QStackedWidget* _stack;
    Navigator* _navigator;
};

}  // namespace nuvarel
