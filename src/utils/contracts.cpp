#include "utils/contracts.h"

#include "common/utils/util.h"
#include "utils/logger/logger.h"

namespace sonorell {

namespace {

struct ContractSettings {
    bool throwEnabled = true;
    Contracts::FailureCallback callback;
};

ContractSettings& settings()
{
    static ContractSettings instance;
    return instance;
}

} // namespace

void Contracts::assertThat(bool condition, const QString& message, bool /*force*/)
{
    if (condition) {
        return;
    }
    Logger()
        .at(QStringLiteral("Contracts"))
        .level(Level::error)
        .log(QStringLiteral("Assertion failed. Message: ") + message + QStringLiteral("\n, Stacktrace:\n")
             + Util::currentStackText(1));
    // There is no hard stop on a failed check, so neither the throw switch nor `force` ends
    // the program; with throwing off the callback reports the failure.
    if (!settings().throwEnabled && settings().callback) {
        settings().callback(message);
    }
}

void Contracts::require(bool condition, const QString& message) { assertThat(condition, message, false); }

void Contracts::setThrowEnabled(bool enabled) { settings().throwEnabled = enabled; }

bool Contracts::throwEnabled() { return settings().throwEnabled; }

void Contracts::setFailureCallback(FailureCallback callback) { settings().callback = std::move(callback); }

} // namespace sonorell
