/*
 * Defines the two states of the engine integration's holder, which starts in the initial one and
 * moves to the unloaded one after a successful unload. Both pass their type name and creation
 * place to a common base.
 */
#pragma once

#include "utils/invocation_location/invocation_location.h"

#include <source_location>
#include <variant>

namespace sonorell {

// The protected constructor leaves only the concrete states creatable.
class KesaIntegrationState : public SRBaseState {
protected:
    KesaIntegrationState(const char* typeName, const std::source_location& creator)
        : SRBaseState(QStringLiteral("Bloc:KesaIntegrationBloc"), typeName, creator)
    {
    }
};

// Also the state that remains when an unload throws, since the unloaded state is emitted only
// after the call returns.
class KesaIntegrationInitialState final : public KesaIntegrationState {
public:
    static constexpr const char* kTypeName = "KesaIntegrationInitialState";
    explicit KesaIntegrationInitialState(std::source_location creator = std::source_location::current())
        : KesaIntegrationState(kTypeName, creator)
    {
    }
};

// The engine was taken down.
class KesaIntegrationUnloadedState final : public KesaIntegrationState {
public:
    static constexpr const char* kTypeName = "KesaIntegrationUnloadedState";
    explicit KesaIntegrationUnloadedState(std::source_location creator = std::source_location::current())
        : KesaIntegrationState(kTypeName, creator)
    {
    }
};

using KesaIntegrationStates = std::variant<KesaIntegrationInitialState, KesaIntegrationUnloadedState>;

} // namespace sonorell
