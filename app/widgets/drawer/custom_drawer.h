#pragma once
// The side drawer of the home page and of the document screens: every feature route, the branch
// chooser, the language switch and sign-out. It is built each time it opens. Home and sign-out
// leave the page and go through its leave guard (Scaffold::whenMayLeave); a feature row pushes its
// screen over the page, which stays underneath with what was typed, and the language switch keeps
// the page: neither asks. Up and Down walk the rows and the language segments, Enter chooses.
#include <QList>
#include <QWidget>
#include <functional>

#include "widgets/drawer/scaffold.h"

class FeatureRow;
class QLabel;
class QPushButton;
class QStackedWidget;

class CustomDrawer : public QWidget {
    Q_OBJECT
public:
    explicit CustomDrawer(ScaffoldKeyPtr scaffoldKey, QWidget* parent = nullptr);

    // Opens the branch chooser as a modal bottom sheet over the page of host.
    static void openBottomSheet(QWidget* host);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        FeatureRow* widget;
        QString titleKey;
    };
    FeatureRow* addRow(QList<QWidget*>& rows, const QString& titleKey, const QString& route);
    // Pushes the route's screen over the page (nothing asked: the page stays).
    void open(const QString& route);
    // Closes the drawer and runs go once the page may be left.
    void leavePage(std::function<void()> go);
    void retranslate();
    void refreshLanguage();
    void refreshLogout();

    ScaffoldKeyPtr _scaffoldKey;
    QList<QPair<QLabel*, QString>> _headings;
    QList<Row> _rows;
    QLabel* _appName;
    QLabel* _subtitle;
    QPushButton* _arabic;
    QPushButton* _english;
    QStackedWidget* _logoutArea;
    FeatureRow* _logout;
};
