/*
 * The outputs of the configuration holder: nothing yet, loaded, or failed, joined in a variant
 * that readers test by type. A shared base records each state's type name and place of creation.
 * The loaded state holds only a version text, so a reader who needs the configuration's values
 * must get them elsewhere.
 */
#pragma once

#include "common/exception_handling/error_state_mixin.h"
#include "utils/invocation_location/invocation_location.h"

#include <QString>

#include <exception>
#include <optional>
#include <source_location>
#include <variant>

namespace sonorell {

class ConfigurationState : public SRBaseState {
protected:
    // Protected, so that a state always has one of the concrete types below.
    ConfigurationState(const char* typeName, const std::source_location& creator)
        : SRBaseState(QStringLiteral("Bloc:ConfigurationBloc"), typeName, creator)
    {
    }
};

class ConfigurationInitialState final : public ConfigurationState {
public:
    static constexpr const char* kTypeName = "ConfigurationInitialState";
    explicit ConfigurationInitialState(std::source_location creator = std::source_location::current())
        : ConfigurationState(kTypeName, creator)
    {
    }
};

// A configuration was taken; carries the application's version for the versions screen.
class ConfigurationLoadedState final : public ConfigurationState {
public:
    static constexpr const char* kTypeName = "ConfigurationLoadedState";
    explicit ConfigurationLoadedState(
        QString appVersion, std::source_location creator = std::source_location::current())
        : ConfigurationState(kTypeName, creator)
        , appVersion(std::move(appVersion))
    {
    }

    QString toString() const
    {
        // Version 1.2.0 gives "ConfigurationLoadedState(version: 1.2.0)".
        return QStringLiteral("ConfigurationLoadedState(version: ") + appVersion + ')';
    }

    QString appVersion;
};

// Making it reports the error.
class ConfigurationFailedState final : public ConfigurationState, public SRErrorStateMixin {
public:
    static constexpr const char* kTypeName = "ConfigurationFailedState";
    // The place of creation comes last, so that a caller can pass a stack and still leave it to
    // the default.
    ConfigurationFailedState(std::exception_ptr error, std::optional<QString> stack = std::nullopt,
        std::source_location creator = std::source_location::current())
        : ConfigurationState(kTypeName, creator)
    {
        // The error must be taken inside the catch block that makes the state, since
        // std::current_exception() is null outside one.
        setError(std::move(error), std::move(stack));
    }
};

using ConfigurationStates
    = std::variant<ConfigurationInitialState, ConfigurationLoadedState, ConfigurationFailedState>;

} // namespace sonorell
