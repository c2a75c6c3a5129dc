#pragma once

#include "common/exception_handling/error_state_mixin.h"
#include "utils/invocation_location/invocation_location.h"

#include <exception>
#include <source_location>
#include <variant>

namespace sonorell {

// The steps of a load, in their order. The loading state does not tell which one runs.
enum class AssetMetadataLoadingStep { loadLocals, loadGlobals, loadSounds, loadMusic };

class AssetMetadataState : public SRBaseState {
protected:
    AssetMetadataState(const char* typeName, const std::source_location& creator)
        : SRBaseState(QStringLiteral("Bloc:AssetMetadataBloc"), typeName, creator)
    {
    }
};

// A state from which a load starts afresh: nothing loaded, or a failure.
class AssetMetadataLoadableState : public AssetMetadataState {
protected:
    using AssetMetadataState::AssetMetadataState;
};

// Nothing loaded: the first state and the state after an unload.
class AssetMetadataInitialState final : public AssetMetadataLoadableState {
public:
    static constexpr const char* kTypeName = "AssetMetadataInitialState";
    explicit AssetMetadataInitialState(std::source_location creator = std::source_location::current())
        : AssetMetadataLoadableState(kTypeName, creator)
    {
    }
};

// A load or an unload is under way.
class AssetMetadataLoadingState final : public AssetMetadataState {
public:
    static constexpr const char* kTypeName = "AssetMetadataLoadingState";
    explicit AssetMetadataLoadingState(std::source_location creator = std::source_location::current())
        : AssetMetadataState(kTypeName, creator)
    {
    }
};

// The preset's content is in the engine.
class AssetMetadataLoadedState final : public AssetMetadataState {
public:
    static constexpr const char* kTypeName = "AssetMetadataLoadedState";
    explicit AssetMetadataLoadedState(std::source_location creator = std::source_location::current())
        : AssetMetadataState(kTypeName, creator)
    {
    }
};

// A load or an unload failed; making it reports the error.
class AssetMetadataErrorState final : public AssetMetadataLoadableState, public SRErrorStateMixin {
public:
    static constexpr const char* kTypeName = "AssetMetadataErrorState";
    explicit AssetMetadataErrorState(
        std::exception_ptr error, std::source_location creator = std::source_location::current())
        : AssetMetadataLoadableState(kTypeName, creator)
    {
        setError(std::move(error));
    }
};

using AssetMetadataStates = std::variant<AssetMetadataInitialState, AssetMetadataLoadingState,
    AssetMetadataLoadedState, AssetMetadataErrorState>;

} // namespace sonorell
