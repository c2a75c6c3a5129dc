/*
 * Sets up a universe holder and a preset holder over shared repositories, for tests that need
 * both. A universe chosen through the universe holder is followed by the preset holder, which then
 * publishes that universe's presets. The selecting helpers add an event and drain the event queue
 * before they return, so a test can read the new state on its next line. An observer shared by all
 * holders records the added events while the fixture lives.
 */
#pragma once

#include "common/blocs/preset/preset_bloc.h"
#include "common/blocs/universe/universe_bloc.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
#include "common/repositories/scene/scene_repository.h"
#include "common/repositories/universe/universe_repository.h"
#include "common/services/preset/preset_library_fixture.h"
#include "support/added_events.h"

#include <QStringList>

#include <memory>
#include <stdexcept>

namespace sonorell::tests {

// The library's holders as the root provider makes them, over the real preset library: the
// universes "Sea" and "Void" (no presets) in an encrypted database, the real universe and preset
// holders and the scene repository; every added event is recorded.
class LibraryBlocsTest : public PresetLibraryTest {
protected:
    LibraryBlocsTest()
    {
        // Set before the holders exist, so that no event of theirs is missed.
        BlocBase::setObserver(added);
        for (const QString& tag : { QStringLiteral("Sea"), QStringLiteral("Void") }) {
            waitForTask(universeProvider->create(QStringLiteral("u-") + tag.toLower(),
                Universe({ .id = UuidValue(QStringLiteral("u-") + tag.toLower()),
                    .tagsAsStrings = QStringList { QStringLiteral("universe=") + tag },
                    .defaultDisplayName = tag })));
        }
        // The preset holder is given a reference to the universe holder, so this one has to be
        // made first.
        universeBloc = std::make_unique<UniverseBloc>(universeRepository);
        presetBloc = std::make_unique<PresetBloc>(presetRepository, service, sceneRepository, *universeBloc);
        drainEvents();
    }
    // The observer is static and would otherwise go on recording for the tests that follow.
    ~LibraryBlocsTest() override { BlocBase::setObserver(nullptr); }

    void selectUniverse(const QString& tag)
    {
        for (const Universe& stored : *universeRepository->universes()) {
            if (stored.tag() == tag) {
                universeBloc->add(UniverseSelectEvent(stored));
                drainEvents();
                return;
            }
        }
        // A mistyped tag stops the test here instead of leaving the former universe selected
        // unnoticed.
        throw std::logic_error("no such universe");
    }
    // A preset of the loaded list.
    Preset listed(const QString& id) const
    {
        for (const Preset& preset : *presetRepository->presets()) {
            if (preset.data().uuid().uuid() == id) {
                return preset;
            }
        }
        throw std::logic_error("not listed");
    }
    void selectPreset(const Preset& preset)
    {
        presetBloc->add(PresetSelectEvent(preset));
        drainEvents();
    }

    std::shared_ptr<AddedEvents> added = std::make_shared<AddedEvents>();
    std::shared_ptr<DbUniverseDataProvider> universeProvider = std::make_shared<DbUniverseDataProvider>();
    std::shared_ptr<UniverseRepository> universeRepository
        = std::make_shared<UniverseRepository>(universeProvider);
    std::shared_ptr<SceneRepository> sceneRepository = std::make_shared<SceneRepository>(presetDataProvider);
    std::unique_ptr<UniverseBloc> universeBloc;
    // Declared after the universe holder it refers to, and therefore destroyed before it.
    std::unique_ptr<PresetBloc> presetBloc;
};

} // namespace sonorell::tests
