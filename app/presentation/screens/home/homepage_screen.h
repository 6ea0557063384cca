#pragma once
// The home page: who is signed in and the current branch, the most used features as rows in three
// groups, the drawer, and the footer. It makes no server call: the branch is named once a list of
// branches was loaded (the branch chooser), by its number before.
#include <QList>

#include "widgets/drawer/scaffold.h"

class FeatureRow;
class QLabel;
class QToolButton;

class HomepageScreen : public Scaffold {
    Q_OBJECT
public:
    explicit HomepageScreen(ScaffoldKeyPtr scaffoldKey, QWidget* parent = nullptr);

private:
    struct Row {
        FeatureRow* widget;
        QString titleKey;
        QString descriptionKey;
    };
    struct Group {
        QLabel* heading;
        QString headingKey;
    };
    void retranslate();
    void _showSession();

    QLabel* _title;
    QList<Group> _groups;
    QList<Row> _rows;
    QLabel* _copyright;
    QLabel* _user = nullptr;
    QLabel* _branch = nullptr;
};
