#pragma once
// The one way a screen follows a language switch: each step given to a Retranslator runs at once and
// again whenever the interface language changes (after the layout direction has changed), for as
// long as the Retranslator and the step's context live. A screen keeps one Retranslator and hands it
// every text it takes from the translation tables, so nothing stays in the language it was built in.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class Retranslator : public QObject {
    Q_OBJECT
public:
    explicit Retranslator(QObject* parent);

    // Runs step now and on every language change while context lives (a step of a widget that was
    // rebuilt away is dropped with it).
    void add(QObject* context, std::function<void()> step);
    // The same, tied to the Retranslator's own life.
    void add(std::function<void()> step) { add(this, std::move(step)); }
    // target's Qt property (its "text", "placeholderText", "toolTip", "title" ...) shows tx(key).
    void text(QObject* target, const QString& key, const char* property = "text");

    // Runs every step (what a language change does).
    void runAll();

private:
    struct Step {
        QPointer<QObject> context;
        std::function<void()> run;
    };
    std::vector<Step> _steps;
};
