#pragma once

#include "utils/bloc/bloc_base.h"
#include "utils/bloc/bloc_observer.h"

#include <QStringList>

namespace sonorell::tests {

// Every event added to any state holder, as "<holder>:<event>", in the order they were added.
class AddedEvents : public BlocObserver {
public:
    void onEvent(const BlocBase& bloc, const ObservedValue& event) override
    {
        events << bloc.typeName() + QLatin1Char(':') + event.typeName();
    }
    void onTransition(const BlocBase&, const ObservedTransition&) override { }

    int count(const QString& entry) const { return static_cast<int>(events.count(entry)); }

    QStringList events;
};

} // namespace sonorell::tests
