#include "platform/retranslator.h"

#include <QVariant>

#include "platform/localization.h"

Retranslator::Retranslator(QObject* parent) : QObject(parent) {
    connect(&Localization::instance(), &Localization::localeChanged, this, &Retranslator::runAll);
}

void Retranslator::add(QObject* context, std::function<void()> step) {
    step();
    _steps.push_back({context, std::move(step)});
}

void Retranslator::text(QObject* target, const QString& key, const char* property) {
    add(target, [target, key, property] { target->setProperty(property, tx(key)); });
}

void Retranslator::runAll() {
    // Steps whose context is gone leave; a step may add steps (a rebuilt section), which run once
    // when added and wait for the next change.
    std::erase_if(_steps, [](const Step& s) { return s.context.isNull(); });
    const std::size_t count = _steps.size();
    for (std::size_t i = 0; i < count && i < _steps.size(); ++i) {
        if (_steps[i].context.isNull()) continue;
        const auto run = _steps[i].run;  // a copy: the vector may grow while it runs
        run();
    }
}
