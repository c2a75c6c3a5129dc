#pragma once

#include "support/hosted_catalogue.h"
#include "support/loopback_backend.h"
#include "support/loopback_server.h"

#include <QByteArray>

#include <nlohmann/json.hpp>

namespace sonorell::tests {

// The back end a developer run starts on, as `sonorell_local_backend` serves it to the program in
// another process: the REST service, the identity server and the content host on plain HTTP,
// listening on 127.0.0.1 only, with the anonymous account, the sample catalogue and the online
// configuration that lets this version run. Plain HTTP because the program in the other process
// trusts no test authority; it accepts plain HTTP for a loopback address alone.
class LocalBackend {
public:
    static constexpr const char* kAnonymousEmail = "anonymous@example.invalid";

    LocalBackend();
    LocalBackend(const LocalBackend&) = delete;
    LocalBackend& operator=(const LocalBackend&) = delete;

    bool isListening();
    // `base` (the placeholders or a profile's settings) with both environments, both content
    // hosts and the anonymous account's e-mail naming this back end.
    nlohmann::ordered_json settings(nlohmann::ordered_json base) const;
    // The online configuration's body: every version of the program may run.
    static QByteArray onlineConfiguration();

    LoopbackBackend& backend() { return m_backend; }
    LoopbackServer& contentHost() { return m_contentHost; }

private:
    LoopbackBackend m_backend { false };
    LoopbackServer m_contentHost { false };
    HostedCatalogue m_catalogue { m_backend, m_contentHost };
};

} // namespace sonorell::tests
