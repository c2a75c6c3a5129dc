#pragma once

#include "utils/bloc/bloc_observer.h"
#include "utils/bloc/next_turn.h"
#include "utils/bloc/state_holder.h"
#include "utils/contracts.h"
#include "utils/logger/logger.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Whether an event-driven holder publishes a state equal to the current one. States have no
// value equality unless their holder says so; then they need operator==.
enum class StatePublishing { every, distinct };

namespace bloc_detail {

template <typename E, typename Event>
struct EventIndex {
    static_assert(std::is_same_v<E, Event>, "not an event of this holder");
    static constexpr std::size_t value = 0;
};

template <typename E, typename... Alternatives>
struct EventIndex<E, std::variant<Alternatives...>> {
    static constexpr std::size_t find()
    {
        constexpr bool matches[] = {std::is_same_v<E, Alternatives>...};
        for (std::size_t i = 0; i < sizeof...(Alternatives); ++i) {
            if (matches[i]) {
                return i;
            }
        }
        return sizeof...(Alternatives);
    }
    static constexpr std::size_t value = find();
    static_assert(value < sizeof...(Alternatives), "not an event of this holder");
};

template <typename Event>
constexpr std::size_t eventCount()
{
    if constexpr (bloc_detail::IsVariant<Event>::value) {
        return std::variant_size_v<Event>;
    } else {
        return 1;
    }
}

template <typename Event>
std::size_t eventIndex(const Event& event)
{
    if constexpr (bloc_detail::IsVariant<Event>::value) {
        return event.index();
    } else {
        return 0;
    }
}

template <typename E, typename Event>
const E& eventAs(const Event& event)
{
    if constexpr (bloc_detail::IsVariant<Event>::value) {
        return std::get<E>(event);
    } else {
        return event;
    }
}

} // namespace bloc_detail

// What a handler publishes through. It stays valid for the whole run of the handler and ignores
// states once the holder is closed.
template <typename Event, typename State>
class Emitter {
public:
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    void operator()(State next) const
    {
        if (!isClosed()) {
            m_publish(std::move(next));
        }
    }

    bool isClosed() const { return m_finished || m_life->closed; }

    // Awaits `task`, resumes from the event loop even when it had finished already, and goes on
    // only while the holder is open: otherwise the handler ends here, before it can touch its
    // holder again. Every wait of a handler goes through this.
    // A failure of `task` is held back the same way: the handler's catch block also touches the
    // holder.
    template <typename T>
    QCoro::Task<T> guard(QCoro::Task<T> task) const
    {
        return later(std::move(task), [life = m_life] {
            if (life->closed) {
                throw BlocClosedException();
            }
        });
    }

private:
    template <typename, typename, StatePublishing>
    friend class Bloc;

    Emitter(std::shared_ptr<const BlocLife> life, std::function<void(State)> publish)
        : m_life(std::move(life)), m_publish(std::move(publish))
    {
    }

    std::shared_ptr<const BlocLife> m_life;
    std::function<void(State)> m_publish;
    bool m_finished = false;
};

// An event-driven state holder. add() queues the event and returns; its handler starts from the
// event loop, in arrival order, and handlers of one holder interleave at their waits (each
// handler re-reads state() after a wait). Every emitted state is a transition seen by the
// observer and is published; with StatePublishing::distinct an equal state is dropped.
//
//   class SceneBloc : public Bloc<SceneEvent, SceneState> {
//   public:
//       static constexpr const char* kTypeName = "SceneBloc";
//       SceneBloc() : Bloc(kTypeName, SceneInitialState()) { on<SceneSelected>(&SceneBloc::onSelected); }
//   private:
//       QCoro::Task<void> onSelected(const SceneSelected& event, Emit& emit);
//   };
template <typename Event, typename State, StatePublishing Publishing = StatePublishing::every>
class Bloc : public StateHolder<State> {
public:
    using EventType = Event;
    using Emit = Emitter<Event, State>;

    void add(Event event)
    {
        if (this->isClosed()) {
            Logger().at(this->typeName()).level(Level::trace).log(
                QStringLiteral("Event after close dropped: ") + blocTypeName(event));
            return;
        }
        if (!m_handlers[bloc_detail::eventIndex(event)]) {
            Contracts::require(false, QStringLiteral("add(") + blocTypeName(event)
                                          + QStringLiteral(") was called without a registered event handler"));
            return;
        }
        if (BlocObserver* observer = BlocBase::observer()) {
            observer->onEvent(*this, ObservedRef<Event>(event));
        }
        this->eventTaken();
        this->post([this, event = std::move(event)]() mutable { start(std::move(event)); });
    }

protected:
    Bloc(const char* typeName, State initial, QObject* parent = nullptr)
        : StateHolder<State>(typeName, std::move(initial), parent), m_handlers(bloc_detail::eventCount<Event>())
    {
    }

    // Registers the handler of one event type. A handler object (a lambda with its captures)
    // lives as long as each run it started, so a capturing lambda may itself be the coroutine.
    template <typename E, typename Holder>
    void on(QCoro::Task<void> (Holder::*handler)(const E&, Emit&))
    {
        Holder* self = static_cast<Holder*>(this);
        on<E>([self, handler](const E& event, Emit& emit) { return (self->*handler)(event, emit); });
    }

    template <typename E, typename Handler>
        requires std::is_invocable_r_v<QCoro::Task<void>, Handler, const E&, Emit&>
    void on(Handler handler)
    {
        constexpr std::size_t index = bloc_detail::EventIndex<E, Event>::value;
        Contracts::require(!m_handlers[index], QStringLiteral("on<") + QString::fromUtf8(E::kTypeName)
                                                   + QStringLiteral("> was called more than once"));
        m_handlers[index] = [handler = std::move(handler)](const Event& event, Emit& emit) {
            return handler(bloc_detail::eventAs<E>(event), emit);
        };
    }

private:
    using Handler = std::function<QCoro::Task<void>(const Event&, Emit&)>;

    void start(Event event)
    {
        if (this->isClosed()) {
            this->eventDone();
            return;
        }
        // Not awaited: the run keeps itself alive until the handler ends.
        run(this, this->life(), m_handlers[bloc_detail::eventIndex(event)], std::move(event));
    }

    static QCoro::Task<void> run(Bloc* self, std::shared_ptr<const BlocLife> life, Handler handler, Event event)
    {
        const Event& handled = event;
        Emit emit(life, [self, &handled](State next) { self->emitTransition(handled, std::move(next)); });
        try {
            co_await handler(handled, emit);
        } catch (const BlocClosedException&) {
            // The holder was closed while the handler waited.
        } catch (...) {
            BlocBase::reportError(std::current_exception());
        }
        emit.m_finished = true;
        if (!life->destroyed) {
            self->eventDone();
        }
    }

    void emitTransition(const Event& event, State next)
    {
        if constexpr (Publishing == StatePublishing::distinct) {
            if (next == this->state()) {
                return;
            }
        }
        if (BlocObserver* observer = BlocBase::observer()) {
            const ObservedRef<Event> observedEvent(event);
            const ObservedRef<State> current(this->state());
            const ObservedRef<State> following(next);
            observer->onTransition(*this, ObservedTransition{observedEvent, current, following});
        }
        this->publish(std::move(next));
    }

    std::vector<Handler> m_handlers;
};

} // namespace sonorell
