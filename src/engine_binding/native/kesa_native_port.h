#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace sonorell {

// One message the integration library posted to a port: an integer (a record's address), a list
// of integers (a block's address and item count) or a text (trace output).
class KesaPortMessage {
public:
    using Value = std::variant<std::int64_t, std::vector<std::int64_t>, QString>;

    explicit KesaPortMessage(Value value) : m_value(std::move(value)) {}

    const Value& value() const { return m_value; }
    std::optional<std::int64_t> integer() const;
    const std::vector<std::int64_t>* integers() const { return std::get_if<std::vector<std::int64_t>>(&m_value); }
    const QString* text() const { return std::get_if<QString>(&m_value); }

    // The text itself, the number, or "[a, b]" for a list.
    QString toString() const;

private:
    Value m_value;
};

namespace detail {
struct KesaPortState;
}

// A port that native code posts to from any thread. Messages are handed to the listener on the
// event loop, one at a time and in the order the port received them; messages that arrive before
// `listen` wait for it. A closed port refuses posts, so the poster keeps (and frees) what it sent.
class KesaReceivePort {
public:
    using Handler = std::function<void(const KesaPortMessage&)>;

    // The name serves diagnostics only.
    explicit KesaReceivePort(QString name);
    // Closes the port; what was taken and never handed to the listener is dropped, so owners
    // whose messages carry native records close the port themselves first.
    ~KesaReceivePort();

    KesaReceivePort(const KesaReceivePort&) = delete;
    KesaReceivePort& operator=(const KesaReceivePort&) = delete;

    const QString& name() const;
    // The number native code posts to; never reused within the process.
    std::int64_t nativePort() const;

    // One listener per port; a second call replaces the first.
    void listen(Handler handler);

    // Refuses later posts and gives back what the port took but has not handed out yet, in order.
    std::vector<KesaPortMessage> close();
    bool isClosed() const;

private:
    std::shared_ptr<detail::KesaPortState> m_state;
};

// The process-wide registry of ports and the host API through which the integration library
// reaches them.
class KesaNativePorts {
public:
    // The host API table (a KesaHostApi) for KesaHostIntegration_InitHostApiDL.
    static void* hostApiData();

    // Hands the host API to the integration library. Before the application object goes away the
    // host is detached again, so the engine's threads stop posting into a program that is ending.
    static bool attachHost();
    static void detachHost();

    // Thread-safe and never waits for the event loop. False for an unknown or closed port, or when
    // the event loop has gone.
    static bool post(std::int64_t port, KesaPortMessage message);
};

} // namespace sonorell
