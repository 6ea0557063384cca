#pragma once
// The home page: the most used features as rows in three groups, the drawer, and the footer.
// It shows no data of its own and makes no server call.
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

    QToolButton* _menu;
    QLabel* _title;
    QList<Group> _groups;
    QList<Row> _rows;
    QLabel* _copyright;
};
