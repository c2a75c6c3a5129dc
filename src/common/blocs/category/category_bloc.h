#pragma once

#include "common/blocs/category/category_event.h"
#include "common/blocs/category/category_state.h"
#include "utils/bloc/bloc.h"

#include <memory>

namespace sonorell {

class IPresetMetadataRepository;
class PresetBloc;

// The preset categories that the preset list groups the presets under: the
// capitalised values of the presets' category tags.
class CategoryBloc : public Bloc<CategoryEvents, CategoryStates> {
public:
    static constexpr const char* kTypeName = "CategoryBloc";

    // Loads at once when the preset holder has a selected preset, then follows
    // the repository.
    CategoryBloc(const PresetBloc& presetBloc, std::shared_ptr<IPresetMetadataRepository> presetRepository,
        QObject* parent = nullptr);

    // Stops following the repository, then closes.
    void close();

private:
    QCoro::Task<void> onLoad(const CategoryLoad& event, Emit& emit);

    std::shared_ptr<IPresetMetadataRepository> m_presetRepository;
    Subscription m_presetSubscription;
};

} // namespace sonorell
