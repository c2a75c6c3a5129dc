/*
 * Turns the category tags of the presets into a sorted list of distinct names and publishes it.
 * Loads arrive as events from two sources: the constructor adds one when a preset is already
 * selected, and the repository's stream adds one for each list that is not empty. onLoad treats
 * both alike, building the list with categoriesOf and publishing either the result or a failed
 * state.
 */
#include "common/blocs/category/category_bloc.h"

#include "common/blocs/preset/preset_bloc.h"
#include "common/extensions/string_extension.h"
#include "common/utils/util.h"
#include "utils/logger/logger.h"

#include <QSet>

#include <algorithm>

namespace sonorell {

namespace {

// Each capitalised category value once, in the order the presets and their tags
// give them. A value without text names no category and is skipped, so that one
// bad preset hides no other.
std::vector<Category> categoriesOf(const PresetList& presets)
{
    std::vector<Category> categories;
    QSet<QString> seen;
    for (const Preset& preset : presets) {
        for (const SRAliasTagItem& item : preset.data().tags().items()) {
            if (item.keyAsTag() != SRAliasTag::category) {
                continue;
            }
            if (item.valueAsString().isEmpty()) {
                Logger()
                    .at(CategoryBloc::kTypeName)
                    .level(Level::warning)
                    .log(QStringLiteral("Skipped empty category of preset ") + preset.data().uuid().uuid());
                continue;
            }
            // Capitalised before the duplicate test, so that "bass" and "Bass" end up as one
            // category.
            const QString name = StringExtension::capitalize(item.valueAsString());
            if (!seen.contains(name)) {
                seen.insert(name);
                categories.emplace_back(name, false);
            }
        }
    }
    // QString compares UTF-16 code units.
    std::stable_sort(categories.begin(), categories.end(),
        [](const Category& a, const Category& b) { return a.name() < b.name(); });
    return categories;
}

} // namespace

QString CategoryLoadedState::toString() const
{
    // Two names give "CategoryLoadedState([Bass, Drums])", an empty list gives
    // "CategoryLoadedState([])".
    QStringList names;
    for (const Category& category : categories) {
        names << category.name();
    }
    return QStringLiteral("CategoryLoadedState([") + names.join(QStringLiteral(", ")) + QStringLiteral("])");
}

CategoryBloc::CategoryBloc(const PresetBloc& presetBloc,
    std::shared_ptr<IPresetMetadataRepository> presetRepository, QObject* parent)
    : Bloc(kTypeName, CategoryInitialState(), parent)
    , m_presetRepository(std::move(presetRepository))
{
    // Registered ahead of the first add, so that no load is raised without a handler.
    on<CategoryLoad>(&CategoryBloc::onLoad);
    if (const auto* selected = std::get_if<PresetSelectedState>(&presetBloc.state())) {
        add(CategoryLoad(selected->presets));
    }
    m_presetSubscription
        = m_presetRepository->dataStream().listen([this](const std::shared_ptr<const PresetList>& presets) {
              // An empty list adds no event, so the categories published before stay in place.
              if (!presets->empty()) {
                  add(CategoryLoad(presets));
              }
          });
}

void CategoryBloc::close()
{
    // The listener captures `this` and adds events, so it has to end before the holder closes.
    m_presetSubscription.cancel();
    Bloc::close();
}

QCoro::Task<void> CategoryBloc::onLoad(const CategoryLoad& event, Emit& emit)
{
    try {
        std::vector<Category> categories = categoriesOf(*event.presets);
        // Taken before the move below, after which the vector's size can no longer be relied on.
        const std::size_t count = categories.size();
        emit(CategoryLoadedState(std::move(categories)));
        Logger().at(this).log(
            QStringLiteral("Loaded ") + QString::number(count) + QStringLiteral(" Categories!"));
    } catch (...) {
        emit(CategoryFailedState(std::current_exception(), Util::currentStackText()));
    }
    co_return;
}

} // namespace sonorell
