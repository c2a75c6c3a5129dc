/*
 * Delivers published states to listeners from the event loop, in publication order.
 * scheduleDelivery counts a state and posts runDelivery, which calls the typed holder's
 * deliverNext, which in turn passes the state to notifyListeners. The published and delivered
 * counters number states alike, and comparing them decides which listener gets which state. A
 * shared BlocLife record tells a Subscription whether its holder may still be touched.
 */
#include "utils/bloc/bloc_base.h"

#include "common/exception_handling/base_exception.h"
#include "utils/bloc/bloc_observer.h"
#include "utils/logger/logger.h"

#include <QMetaObject>
#include <QPointer>

namespace sonorell {

namespace {

std::shared_ptr<BlocObserver>& observerSlot()
{
    static std::shared_ptr<BlocObserver> observer;
    return observer;
}

BlocBase::ErrorReporter& errorReporterSlot()
{
    static BlocBase::ErrorReporter reporter;
    return reporter;
}

} // namespace

BlocBase::BlocBase(const char* typeName, QObject* parent)
    : QObject(parent), m_typeName(typeName), m_life(std::make_shared<BlocLife>())
{
}

BlocBase::~BlocBase()
{
    close();
    // A Subscription cancelled by a slot of closed() can still reach the list; from here on, also
    // while the members are destroyed, cancel() leaves the holder alone.
    m_life->destroyed = true;
}

void BlocBase::close()
{
    if (m_life->closed) {
        return;
    }
    // Set before the signal, so a slot that calls close() again returns at once.
    m_life->closed = true;
    Q_EMIT closed();
}

void BlocBase::setObserver(std::shared_ptr<BlocObserver> observer) { observerSlot() = std::move(observer); }

BlocObserver* BlocBase::observer() { return observerSlot().get(); }

void BlocBase::setErrorReporter(ErrorReporter reporter) { errorReporterSlot() = std::move(reporter); }

void BlocBase::reportError(std::exception_ptr error)
{
    if (errorReporterSlot()) {
        errorReporterSlot()(error);
        return;
    }
    Logger().at(QStringLiteral("BlocBase")).level(Level::error).log(QStringLiteral("Unhandled error in a state holder: ") + errorText(error));
}

void BlocBase::post(std::function<void()> call)
{
    // A queued call with this object as context is dropped by Qt when the object dies first.
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

BlocBase::Subscription BlocBase::addListener(std::function<void(const void*)> deliver) const
{
    const std::uint64_t id = m_nextListenerId++;
    // The count so far is the number of the last state this listener must miss: after three
    // publications, delivered or not, its first state is number 4.
    m_listeners.push_back(std::make_shared<Listener>(Listener{id, m_publishedCount, std::move(deliver)}));
    return Subscription(this, id);
}

// Erasing alone would not stop a delivery in progress, which walks a copy of the list; the cleared
// flag does.
void BlocBase::removeListener(std::uint64_t id) const
{
    for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
        if ((*it)->id == id) {
            (*it)->active = false;
            m_listeners.erase(it);
            return;
        }
    }
}

void BlocBase::scheduleDelivery()
{
    ++m_publishedCount;
    post([this] { runDelivery(); });
}

void BlocBase::runDelivery()
{
    // A listener that runs a nested event loop (a modal dialog) would otherwise see the next state
    // inside its own call, and the listeners after it would get the two states in reverse order.
    if (m_delivering) {
        // If a nested loop runs the calls for states 6 and 7 during the delivery of 5, the count
        // reaches 2 and both follow after 5.
        ++m_deferredDeliveries;
        return;
    }
    const QPointer<BlocBase> self(this);
    m_delivering = true;
    // Clears the flag on an exception too, but not when a listener destroyed the holder.
    struct Reset {
        const QPointer<BlocBase>& self;
        ~Reset()
        {
            if (self) {
                self->m_delivering = false;
            }
        }
    };
    {
        const Reset reset{self};
        deliverNext();
    }
    // Their turn has come already: hand them out now, oldest first.
    while (self && m_deferredDeliveries > 0) {
        --m_deferredDeliveries;
        runDelivery();
    }
}

void BlocBase::notifyListeners(const void* state)
{
    const std::uint64_t number = ++m_deliveredCount;
    const QPointer<BlocBase> self(this);
    // A listener may subscribe or cancel others while we deliver; work on a copy.
    const std::vector<std::shared_ptr<Listener>> listeners = m_listeners;
    for (const auto& listener : listeners) {
        if (!listener->active || listener->since >= number) {
            continue;
        }
        try {
            listener->deliver(state);
        } catch (...) {
            reportError(std::current_exception());
        }
        // The holder died in that call: the copied list is local, but no member may be touched any
        // more.
        if (!self) {
            return;
        }
    }
    Q_EMIT changed();
}

BlocBase::Subscription::Subscription(const BlocBase* holder, std::uint64_t id)
    : m_life(holder->m_life), m_holder(holder), m_id(id)
{
}

BlocBase::Subscription::Subscription(Subscription&& other) noexcept
    : m_life(std::move(other.m_life)), m_holder(std::exchange(other.m_holder, nullptr)), m_id(std::exchange(other.m_id, 0))
{
}

BlocBase::Subscription& BlocBase::Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        // Removes the listener held so far, which would otherwise stay registered with nothing
        // left to cancel it.
        cancel();
        m_life = std::move(other.m_life);
        m_holder = std::exchange(other.m_holder, nullptr);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

BlocBase::Subscription::~Subscription() { cancel(); }

void BlocBase::Subscription::cancel()
{
    const auto life = m_life.lock();
    // The record can outlive the holder through life(), so a successful lock alone is not enough.
    if (life && !life->destroyed && m_holder != nullptr) {
        m_holder->removeListener(m_id);
    }
    m_life.reset();
    m_holder = nullptr;
}

} // namespace sonorell
