#pragma once

#include "utils/bloc/bloc_base.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <utility>

namespace sonorell {

// Keeps a widget subscribed to a state holder for as long as the widget lives: it is a child of
// the widget, so the subscription ends with it; a holder that goes first is no harm.
class StateBinding : public QObject {
    Q_OBJECT

public:
    StateBinding(QWidget& widget, BlocBase::Subscription subscription)
        : QObject(&widget)
        , m_subscription(std::move(subscription))
    {
    }

    // Stops listening before the widget goes, e.g. when the widget moves to another holder.
    void cancel() { m_subscription.cancel(); }

private:
    BlocBase::Subscription m_subscription;
};

template <typename Holder>
using StateCondition
    = std::function<bool(const typename Holder::StateType& previous, const typename Holder::StateType& next)>;

// Calls `onState` with each new state of the holder while the widget lives; with a condition,
// only for the states it accepts, given the state before.
template <typename Holder>
StateBinding* bindState(QWidget& widget, const Holder& holder,
    std::function<void(const typename Holder::StateType&)> onState, StateCondition<Holder> when = nullptr)
{
    if (!when) {
        return new StateBinding(widget, holder.listen(std::move(onState)));
    }
    return new StateBinding(widget, holder.listenWhen(std::move(when), std::move(onState)));
}

// Schedules a repaint of the widget on each new state (or each one the condition accepts).
template <typename Holder>
StateBinding* repaintOn(QWidget& widget, const Holder& holder, StateCondition<Holder> when = nullptr)
{
    QWidget* target = &widget;
    return bindState<Holder>(
        widget, holder, [target](const typename Holder::StateType&) { target->update(); }, std::move(when));
}

} // namespace sonorell
