#include "engine_binding/native/kesa_native_port.h"

#include "engine_binding/native/kesa_native_host_integration.h"
#include "kesa_engine_api.h"
#include "utils/bloc/bloc_base.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QStringList>

#include <atomic>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace sonorell {

std::optional<std::int64_t> KesaPortMessage::integer() const
{
    if (const auto* value = std::get_if<std::int64_t>(&m_value)) {
        return *value;
    }
    return std::nullopt;
}

QString KesaPortMessage::toString() const
{
    if (const QString* text = this->text()) {
        return *text;
    }
    if (const auto value = integer()) {
        return QString::number(*value);
    }
    QStringList parts;
    for (const std::int64_t value : *integers()) {
        parts << QString::number(value);
    }
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

namespace detail {

struct KesaPortState {
    QString name;
    std::int64_t id = 0;
    std::mutex mutex;
    std::deque<KesaPortMessage> queue;
    std::shared_ptr<const KesaReceivePort::Handler> handler;
    bool closed = false;
};

} // namespace detail

namespace {

using detail::KesaPortState;

struct PortRegistry {
    std::mutex mutex;
    std::unordered_map<std::int64_t, std::shared_ptr<KesaPortState>> ports;
    std::int64_t nextPort = 1;
    // True while an application object exists whose shutdown will close the registry.
    bool accepting = false;
    std::atomic<bool> hostAttached = false;
};

// Never destroyed: engine threads may still call in while static objects are torn down.
PortRegistry& registry()
{
    static auto* ports = new PortRegistry;
    return *ports;
}

void shutdownRoutine()
{
    // Detaching waits for a post in progress, which may need the registry's lock: never hold it here.
    KesaNativePorts::detachHost();
    PortRegistry& ports = registry();
    std::lock_guard lock(ports.mutex);
    ports.accepting = false;
}

void ensureShutdownRoutine()
{
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    PortRegistry& ports = registry();
    std::lock_guard lock(ports.mutex);
    if (!ports.accepting) {
        ports.accepting = true;
        // Runs first thing when the application object is destroyed, while its thread still works.
        qAddPostRoutine(&shutdownRoutine);
    }
}

void deliverOne(const std::weak_ptr<KesaPortState>& weak)
{
    const std::shared_ptr<KesaPortState> state = weak.lock();
    if (!state) {
        return;
    }
    std::optional<KesaPortMessage> message;
    std::shared_ptr<const KesaReceivePort::Handler> handler;
    {
        std::lock_guard lock(state->mutex);
        if (state->closed || !state->handler || state->queue.empty()) {
            return;
        }
        message.emplace(std::move(state->queue.front()));
        state->queue.pop_front();
        handler = state->handler;
    }
    try {
        (*handler)(*message);
    } catch (...) {
        BlocBase::reportError(std::current_exception());
    }
}

// Each scheduled delivery hands out the oldest waiting message, so deliveries stay in the port's
// order even when posts from several threads schedule them in another order.
void scheduleDelivery(const std::shared_ptr<KesaPortState>& state)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [weak = std::weak_ptr<KesaPortState>(state)] { deliverOne(weak); },
        Qt::QueuedConnection);
}

// The host API's entries: called by native code from any thread, so nothing may escape them.
bool hostPostInteger(void* /*context*/, std::int64_t port, std::int64_t value) noexcept
{
    try {
        return KesaNativePorts::post(port, KesaPortMessage(value));
    } catch (...) {
        return false;
    }
}

bool hostPostIntegerList(void* /*context*/, std::int64_t port, const std::int64_t* values,
                         std::int32_t count) noexcept
{
    try {
        if (count < 0 || (values == nullptr && count > 0)) {
            return false;
        }
        std::vector<std::int64_t> list(values, values + count);
        return KesaNativePorts::post(port, KesaPortMessage(std::move(list)));
    } catch (...) {
        return false;
    }
}

bool hostPostText(void* /*context*/, std::int64_t port, const char* utf8) noexcept
{
    try {
        return KesaNativePorts::post(port, KesaPortMessage(utf8 == nullptr ? QString() : QString::fromUtf8(utf8)));
    } catch (...) {
        return false;
    }
}

} // namespace

KesaReceivePort::KesaReceivePort(QString name) : m_state(std::make_shared<KesaPortState>())
{
    m_state->name = std::move(name);
    ensureShutdownRoutine();
    PortRegistry& ports = registry();
    std::lock_guard lock(ports.mutex);
    m_state->id = ports.nextPort++;
    ports.ports.emplace(m_state->id, m_state);
}

KesaReceivePort::~KesaReceivePort() { close(); }

const QString& KesaReceivePort::name() const { return m_state->name; }

std::int64_t KesaReceivePort::nativePort() const { return m_state->id; }

void KesaReceivePort::listen(Handler handler)
{
    std::size_t waiting = 0;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->closed) {
            return;
        }
        m_state->handler = std::make_shared<const Handler>(std::move(handler));
        waiting = m_state->queue.size();
    }
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < waiting; ++i) {
        scheduleDelivery(m_state);
    }
}

std::vector<KesaPortMessage> KesaReceivePort::close()
{
    PortRegistry& ports = registry();
    std::lock_guard lock(ports.mutex);
    ports.ports.erase(m_state->id);
    std::lock_guard stateLock(m_state->mutex);
    m_state->closed = true;
    m_state->handler.reset();
    std::vector<KesaPortMessage> left(std::make_move_iterator(m_state->queue.begin()),
                                      std::make_move_iterator(m_state->queue.end()));
    m_state->queue.clear();
    return left;
}

bool KesaReceivePort::isClosed() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->closed;
}

void* KesaNativePorts::hostApiData()
{
    static KesaHostApi api{sizeof(KesaHostApi), nullptr, &hostPostInteger, &hostPostIntegerList, &hostPostText};
    return &api;
}

bool KesaNativePorts::attachHost()
{
    ensureShutdownRoutine();
    const bool accepted = KesaNativeHostIntegration().initHostApiDL(hostApiData());
    registry().hostAttached = true;
    return accepted;
}

void KesaNativePorts::detachHost()
{
    if (!registry().hostAttached.exchange(false)) {
        return;
    }
    try {
        KesaNativeHostIntegration().initHostApiDL(nullptr);
    } catch (...) {
        // The library was open when the host was attached; there is nothing left to undo.
    }
}

bool KesaNativePorts::post(std::int64_t port, KesaPortMessage message)
{
    PortRegistry& ports = registry();
    // Held while scheduling: the shutdown routine takes it before the application object goes.
    std::lock_guard lock(ports.mutex);
    if (!ports.accepting || QCoreApplication::instance() == nullptr) {
        return false;
    }
    const auto found = ports.ports.find(port);
    if (found == ports.ports.end()) {
        return false;
    }
    const std::shared_ptr<KesaPortState>& state = found->second;
    std::lock_guard stateLock(state->mutex);
    if (state->closed) {
        return false;
    }
    state->queue.push_back(std::move(message));
    if (state->handler) {
        scheduleDelivery(state);
    }
    return true;
}

} // namespace sonorell
