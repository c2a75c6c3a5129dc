/*
 * The input of the category holder: a single event that carries the presets to list, wrapped in a
 * variant so that it is dispatched by type.
 */
#pragma once

#include "common/repositories/preset/i_preset_metadata_repository.h"
#include "utils/invocation_location/invocation_location.h"

#include <memory>
#include <source_location>
#include <variant>

namespace sonorell {

class CategoryEvent : public SRBaseEvent {
protected:
    CategoryEvent(const char* typeName, const std::source_location& creator)
        : SRBaseEvent(QStringLiteral("Bloc:CategoryBloc"), typeName, creator)
    {
    }
};

// Lists the categories of these presets.
class CategoryLoad final : public CategoryEvent {
public:
    static constexpr const char* kTypeName = "CategoryLoad";
    explicit CategoryLoad(std::shared_ptr<const PresetList> presets,
        std::source_location creator = std::source_location::current())
        : CategoryEvent(kTypeName, creator)
        , presets(std::move(presets))
    {
    }

    // Shared and const, so the list itself is not copied and cannot be changed from here. Must not
    // be null: CategoryBloc::onLoad dereferences it untested.
    std::shared_ptr<const PresetList> presets;
};

using CategoryEvents = std::variant<CategoryLoad>;

} // namespace sonorell
