#pragma once

#include "common/entities/entity_fixture.h"
#include "support/engine_time.h"
#include "support/flat_layer.h"
#include "support/stack_fixture.h"
#include "support/virtual_timers.h"

#include "common/entities/local.h"
#include "common/repositories/situation/situation_repository.h"
#include "common/services/local_playback/local_commands.h"
#include "common/services/local_playback/local_playback_command_pipeline.h"
#include "common/services/playback_factory/locals_playback_factory.h"

#include <chrono>
#include <memory>
#include <vector>

namespace sonorell::testing {

// The situations with the engine values the soundboard plays.
inline const Situation& repositorySituation(const char* id)
{
    // The local static is built on the first call and lives until the program ends, so the
    // references below stay valid and do not depend on the order of initialisation between source
    // files. The id must be one the repository knows.
    static const SituationRepository repository;
    return *repository.situationWithId(QString::fromLatin1(id));
}
inline const Situation& kRelaxedSituation = repositorySituation("relaxed");
inline const Situation& kMysticalSituation = repositorySituation("mystical");
inline const Situation& kCombatSituation = repositorySituation("combat");

// Five locations of tests/data/engine/locations.kesamodel, each with a relaxed and a mystical
// page of eight layers and the five soundboard parameters (all but the harbour also a combat page),
// on a "locals" stack of the stand-in; the program's timers and the stand-in's clock move together.
class LocalPipelineFixture : public StackFixture {
protected:
    static constexpr int kLocations = 5;
    static constexpr int kLayers = 8;
    static constexpr std::chrono::milliseconds kIndecisive { 15000 };

    void SetUp() override
    {
        StackFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
        // checked here before the stack is used.
        if (HasFatalFailure()) {
            return;
        }
        m_log = std::make_unique<tests::InitialisedLogCapture>(true);
        m_stack = createStack(QStringLiteral("locals"));
        QList<QUuid> pages;
        for (int i = 0; i < kLocations; ++i) {
            pages << page(i, 0) << page(i, 1);
            // Gives 5 × 2 + 4 = 14 pages; the harbour's missing combat page serves the tests for
            // absent content.
            if (i != 0) {
                pages << page(i, 2);
            }
        }
        loadPages(*m_stack, QStringLiteral("locations.kesamodel"), pages);
        m_factory = std::make_shared<LocalsPlaybackFactory>(m_stack);
        for (int i = 0; i < kLocations; ++i) {
            m_locals.push_back(makeLocal(i));
        }
    }

    // Location and situation become the last two digits: page(1, 2) ends in 12. Both must be
    // single digits, or the text is no longer a valid UUID.
    static QUuid page(int location, int situation)
    {
        return QUuid(QStringLiteral("33333333-4444-4555-8666-7777777770%1%2").arg(location).arg(situation));
    }

    static QString name(int location)
    {
        static const char* const names[] = { "harbour", "market", "crypt", "tower", "swamp" };
        return QString::fromLatin1(names[location]);
    }

    // Layer i plays 0.1 × (i + 1); the harbour (0) has no combat page.
    std::shared_ptr<Local> makeLocal(int index)
    {
        std::vector<Layer> layers;
        for (int i = 0; i < kLayers; ++i) {
            layers.push_back(tests::flatLayer(i, 0.1 * (i + 1)));
        }
        const QString id = QStringLiteral("loc-%1").arg(index);
        // Each situation gets the same eight layers, so the expected volumes do not depend on the
        // situation.
        std::vector<LocalSituation> situations { LocalSituation(QStringLiteral("relaxed"),
                                                     UuidValue(text(page(index, 0))), layers),
            LocalSituation(QStringLiteral("mystical"), UuidValue(text(page(index, 1))), layers) };
        if (index != 0) {
            situations.emplace_back(QStringLiteral("combat"), UuidValue(text(page(index, 2))), layers);
        }
        LocalAsset asset(variant(id, name(index)), name(index), std::nullopt, std::move(situations));
        return Local::create(LocalConfig(QStringLiteral("L-") + id, index),
            typedAlias<LocalAlias>(QStringLiteral("L-") + id, name(index), std::move(asset)), m_timers);
    }

    std::shared_ptr<Local> local(int index) const { return m_locals[index]; }

    // Null when the location has no playback in the situation, which tests use to show that a
    // command has not run.
    std::shared_ptr<KesaPagePlayback> playbackAt(
        int index, const Situation& situation = kRelaxedSituation) const
    {
        return m_locals[index]->playback(situation.id());
    }

    // Supplies the arguments that the selecting commands have in common, with the fade first and
    // the command's own arguments last. The callbacks capture this, so a command must not run
    // after the fixture is gone.
    template <typename Command, typename... Args> std::shared_ptr<Command> selection(int fade, Args&&... args)
    {
        return std::make_shared<Command>(
            fade, [this] { return m_mood; }, [this] { return m_intensity; }, TargetCurves::defaults(),
            m_factory, std::forward<Args>(args)...);
    }

    std::shared_ptr<LocalPlaybackCommandPipeline> makePipeline(int maximum)
    {
        return std::make_shared<LocalPlaybackCommandPipeline>(maximum, kIndecisive, m_timers);
    }

    void advance(std::chrono::milliseconds elapsed) { advanceEngineAndTimers(m_timers, elapsed); }

    static bool selected(const std::shared_ptr<KesaPagePlayback>& playback)
    {
        // A missing playback counts as not selected; a test that needs the playback to exist has
        // to check that separately.
        return playback && KESASIM(kesasim_playback_selected)(playback->handle()) == 1;
    }

    static float volume(const std::shared_ptr<KesaPagePlayback>& playback)
    {
        // Needs a playback, unlike selected(), because the handle is read without a null check.
        return KESASIM(kesasim_playback_volume)(playback->handle(), nullptr);
    }

    QStringList localLines() const { return m_log->lines().filter(QStringLiteral("[Local] ")); }

    std::unique_ptr<tests::InitialisedLogCapture> m_log;
    // Locations and commands work with these timers. Members are destroyed in reverse order, so
    // the timers outlive the locations, the factory and the stack declared after them.
    tests::VirtualTimers m_timers;
    std::shared_ptr<KesaPlaybackStack> m_stack;
    std::shared_ptr<LocalsPlaybackFactory> m_factory;
    std::vector<std::shared_ptr<Local>> m_locals;
    int m_mood = 1;
    double m_intensity = 0.5;
};

} // namespace sonorell::testing
