// The universe holder over the real repository and the universe service on a real database.
#include "common/blocs/universe/universe_bloc.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
#include "common/models/preset_data/preset_data_schema.h"
#include "common/models/preset_data/preset_fixture.h"
#include "common/models/universe/universe_schema.h"
#include "common/repositories/universe/universe_repository.h"
#include "common/services/universe/universe_service.h"
#include "common/utils/task_utils.h"
#include "support/log_capture.h"
#include "support/qt_printers.h"
#include "support/registered_temp_db.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The letter becomes the last character in lower case, so 'A' gives an id ending in "0a". The same
// letter gives the same id each time, which lets a test name a stored universe again without
// keeping it.
QString idOf(char letter)
{
    return QStringLiteral("a0000000-0000-4000-8000-00000000000") + QChar::fromLatin1(letter).toLower();
}

// Universe "A" has the tag "universe=A"; one from content has a back-end hash.
Universe universe(char letter, bool fromContent = false)
{
    const QString name { QLatin1Char(letter) };
    // The back-end id and hash are either both set or both absent. For 'A' from content they are
    // 40 + 65 = 105 and "hash-A".
    return Universe({ .id = UuidValue(idOf(letter)),
        .orrinAssetVariantId = fromContent ? std::optional<qint64>(40 + letter) : std::nullopt,
        .orrinAssetVariantHash
        = fromContent ? std::optional<QString>(QStringLiteral("hash-") + name) : std::nullopt,
        .tagsAsStrings = QStringList { QStringLiteral("universe=") + name },
        .defaultDisplayName = name });
}

// "Selected:B [A B]", "Loaded:[A B]", "Initial".
QString describe(const UniverseStates& state)
{
    // The initial state has no list, so it has to be dealt with before the pointer from
    // loadedUniverses() is dereferenced.
    if (std::holds_alternative<UniverseInitialState>(state)) {
        return QStringLiteral("Initial");
    }
    const UniverseLoadedState* loaded = loadedUniverses(state);
    QStringList names;
    for (const Universe& stored : *loaded->universes) {
        names << stored.defaultDisplayName().value_or(QString());
    }
    const QString list = QLatin1Char('[') + names.join(QLatin1Char(' ')) + QLatin1Char(']');
    // A selected state also has the full list, so its text shows both: the selection first, then
    // all universes in list order.
    if (const auto* selected = std::get_if<UniverseSelectedState>(&state)) {
        return QStringLiteral("Selected:") + selected->universe.defaultDisplayName().value_or(QString())
            + QLatin1Char(' ') + list;
    }
    return QStringLiteral("Loaded:") + list;
}

// Hands out a copy of its list on each call, emptied as soon as its last holder lets go (the copy
// itself stays, so that a reader who let go too early finds nothing instead of freed memory).
class CopyingUniverseRepository : public UniverseRepository {
public:
    using UniverseRepository::UniverseRepository;

    std::shared_ptr<const UniverseList> universes() const override
    {
        // The qualified call reaches the base class's list; an unqualified one would call this
        // override again without end. The raw pointer stays valid when the vector grows, because
        // only the unique_ptr moves, not the list it owns.
        UniverseList* copy
            = m_copies.emplace_back(std::make_unique<UniverseList>(*UniverseRepository::universes())).get();
        // The deleter empties the list instead of deleting it, since m_copies owns it. The
        // repository therefore has to live until the last of these pointers is released.
        return std::shared_ptr<const UniverseList>(copy, [copy](const UniverseList*) { copy->clear(); });
    }

private:
    // Mutable because universes() is const but has to keep each copy it hands out.
    mutable std::vector<std::unique_ptr<UniverseList>> m_copies;
};

// Tests write through the provider or the repository and read the outcome as the texts in
// `states`. The repository is a plain member, so a test can replace it before it makes its holder.
class UniverseBlocTest : public ::testing::Test {
protected:
    // Writes through the data provider, past the repository, so the repository and its holder
    // learn of the universe only at the next load.
    void store(const Universe& stored) { waitForTask(universes->create(stored.id()->uuid(), stored)); }

    // A holder whose first load has run, its states recorded from the start.
    std::unique_ptr<UniverseBloc> loadedBloc()
    {
        auto bloc = std::make_unique<UniverseBloc>(repository);
        // The listener is attached before the events are drained. The holder starts its first load
        // without being asked, and listening later would miss those states.
        subscription = bloc->listen([this](const UniverseStates& state) { states << describe(state); });
        drainEvents();
        return bloc;
    }

    // Runs `change` and gives the states it led to.
    QStringList statesAfter(const std::function<void()>& change)
    {
        states.clear();
        change();
        drainEvents();
        return states;
    }

    // Developer mode, so that trace lines reach the file.
    InitialisedLogCapture log { true };
    // The preset tables are needed only by the service tests below, which share this database.
    RegisteredTempDb temp { mergeSchemaGroups({ presetDataSchemaConfig(), { UniverseSchema::schema() } }) };
    std::shared_ptr<DbUniverseDataProvider> universes = std::make_shared<DbUniverseDataProvider>();
    std::shared_ptr<UniverseRepository> repository = std::make_shared<UniverseRepository>(universes);
    // The holders are local to the tests and this is a fixture member, so the subscription is
    // destroyed after the holder it came from.
    BlocBase::Subscription subscription;
    QStringList states;
};

TEST_F(UniverseBlocTest, LoadsAtOnceAndLogsEachUniverseOfALoadedState)
{
    store(universe('A'));
    store(universe('B'));
    auto bloc = loadedBloc();

    // The load's own publication comes back as a reload.
    EXPECT_EQ(states, (QStringList { "Loaded:[A B]", "Loaded:[A B]" }));
    const QStringList messages = log.messages();
    EXPECT_TRUE(messages.contains(QStringLiteral("[Universe] create")));
    EXPECT_TRUE(messages.contains(QStringLiteral("[Universe] Loaded universes:2")));
    EXPECT_TRUE(messages.contains(QStringLiteral("[Universe] universe repository changed")));
    // Two universes in each of two loaded states give four lines.
    EXPECT_EQ(messages.filter(QStringLiteral("UniverseLoadedState: ")),
        (QStringList { "[Universe] UniverseLoadedState:    - A", "[Universe] UniverseLoadedState:    - B",
            "[Universe] UniverseLoadedState:    - A", "[Universe] UniverseLoadedState:    - B" }));

    bloc->close();
    EXPECT_TRUE(log.messages().contains(QStringLiteral("[Universe] close")));
    // Loading the repository again would reach an open holder as a reload; after close() no state
    // follows.
    EXPECT_TRUE(statesAfter([&] { waitForTask(repository->loadAll()); }).isEmpty()) << "no longer follows";
}

TEST_F(UniverseBlocTest, FollowsTheStateTable)
{
    store(universe('A'));
    store(universe('B'));
    store(universe('C'));
    auto bloc = loadedBloc();

    // An empty `expected` means that the step must publish nothing, as with universe Z, which is
    // not in the list.
    struct Step {
        const char* what;
        std::function<void()> change;
        QStringList expected;
    };
    // Each step runs in the state the previous one left.
    const Step steps[] = {
        { "a loaded state reloads as loaded", [&] { bloc->add(UniverseReloadEvent()); },
            { "Loaded:[A B C]" } },
        { "a stored universe is selected", [&] { bloc->add(UniverseSelectEvent(universe('B'))); },
            { "Selected:B [A B C]" } },
        { "a universe that is not stored changes nothing",
            [&] { bloc->add(UniverseSelectEvent(universe('Z'))); }, {} },
        { "a reload keeps the selection by id", [&] { bloc->add(UniverseReloadEvent()); },
            { "Selected:B [A B C]" } },
        { "another stored universe replaces the selection",
            [&] { bloc->add(UniverseSelectEvent(universe('C'))); }, { "Selected:C [A B C]" } },
        { "deleting the selected one falls back to the first",
            [&] { waitForTask(repository->deleteUniverse(idOf('C'))); }, { "Selected:A [A B]" } },
        { "deleting another keeps the selection", [&] { waitForTask(repository->deleteUniverse(idOf('B'))); },
            { "Selected:A [A]" } },
        { "deleting the last leaves an empty list",
            [&] { waitForTask(repository->deleteUniverse(idOf('A'))); }, { "Loaded:[]" } },
        { "a load reads new universes",
            [&] {
                // The store alone goes unnoticed; the load event reads it. Two equal states
                // follow, as after the first load: the load itself and the reload set off by the
                // repository's change.
                store(universe('D'));
                bloc->add(UniverseLoadEvent());
            },
            { "Loaded:[D]", "Loaded:[D]" } },
        { "selecting after it", [&] { bloc->add(UniverseSelectEvent(universe('D'))); },
            { "Selected:D [D]" } },
        { "a new load drops the selection", [&] { bloc->add(UniverseLoadEvent()); },
            { "Loaded:[D]", "Loaded:[D]" } },
    };
    for (const Step& step : steps) {
        EXPECT_EQ(statesAfter(step.change), step.expected) << step.what;
    }
    // Just one fallback is logged, when the selected C is deleted and A, the first one left, takes
    // over. Deleting B leaves the selection valid, and deleting A leaves nothing to fall back to.
    EXPECT_EQ(log.messages().filter(QStringLiteral("_handleReload")),
        QStringList {
            "[Universe] _handleReload re-selecting universe fallback " + universe('A').toString() });
    EXPECT_EQ(log.messages().filter(QStringLiteral("App event: UniverseSelected")).size(), 4);
}

TEST_F(UniverseBlocTest, SelectsTheStoredUniverseNotTheEventsObject)
{
    store(universe('A', /*fromContent=*/true));
    auto bloc = loadedBloc();
    // As a preset's tags make it: the same id, nothing from the back end.
    bloc->add(UniverseSelectEvent(
        Universe({ .id = UuidValue(idOf('A')), .defaultDisplayName = QStringLiteral("tags") })));
    drainEvents();

    const auto* selected = std::get_if<UniverseSelectedState>(&bloc->state());
    ASSERT_NE(selected, nullptr);
    // The event's object has no hash and is named "tags". Finding "hash-A" and "A" shows that the
    // id was looked up in the list and the stored universe taken.
    EXPECT_EQ(selected->universe.orrinAssetVariantHash(), std::optional<QString>(QStringLiteral("hash-A")));
    EXPECT_EQ(selected->universe.defaultDisplayName(), std::optional<QString>(QStringLiteral("A")));
    // Comparing shared pointers compares addresses: the state has to share the repository's list,
    // not hold an equal copy.
    EXPECT_EQ(selected->universes, repository->universes());
}

TEST_F(UniverseBlocTest, SelectsFromAListThatOnlyItsPointerKeeps)
{
    store(universe('A'));
    store(universe('B'));
    // Has to happen before loadedBloc(), which passes this member to the holder. From then on each
    // call of universes() gives a separate list, and code that reads one after releasing its
    // pointer finds it empty and misses the selection.
    repository = std::make_shared<CopyingUniverseRepository>(universes);
    auto bloc = loadedBloc();

    EXPECT_EQ(statesAfter([&] { bloc->add(UniverseSelectEvent(universe('B'))); }),
        QStringList { "Selected:B [A B]" });
    EXPECT_EQ(statesAfter([&] { bloc->add(UniverseReloadEvent()); }), QStringList { "Selected:B [A B]" })
        << "the reload finds the selection by id";
}

TEST_F(UniverseBlocTest, ASelectionBeforeTheFirstLoadChangesNothing)
{
    store(universe('A'));
    // Made by hand because loadedBloc() drains the events first. Here the selection and the reload
    // are added before the first load has had a chance to finish.
    UniverseBloc bloc(repository);
    subscription = bloc.listen([this](const UniverseStates& state) { states << describe(state); });
    bloc.add(UniverseSelectEvent(universe('A')));
    bloc.add(UniverseReloadEvent());
    drainEvents();

    // These are the two states of a plain first load; the early selection and the early reload add
    // none and are not made up for later.
    EXPECT_EQ(states, (QStringList { "Loaded:[A]", "Loaded:[A]" }));
}

class UniverseServiceTest : public UniverseBlocTest {
protected:
    void storePreset(const QString& code, const QString& universeTag)
    {
        // The last two characters of the code complete the id, so "PRE-01" ends in "01". Codes
        // must differ in those two characters, or two presets would get the same id.
        const PresetData preset(
            { .id = UuidValue(QStringLiteral("b0000000-0000-4000-8000-0000000000") + code.right(2)),
                .aliasProductionCode = code,
                .defaultDisplayName = code,
                .tags = { QStringLiteral("universe=") + universeTag } });
        waitForTask(presets->create(preset.uuid().uuid(), preset));
    }

    std::shared_ptr<DbPresetDataDataprovider> presets = std::make_shared<DbPresetDataDataprovider>();
    // The service works on the same provider and repository as the base fixture, so a holder from
    // loadedBloc() sees what it changes. Base members are built first and are ready here.
    UniverseService service { presets, universes, repository };
};

TEST_F(UniverseServiceTest, CreatesWhatInstalledPresetsNeedAndDeletesWhatTheProgramMadeForNothing)
{
    // A is needed and already stored, and B is needed by two presets but missing, so it has to be
    // created once. C is stored without a hash and no preset needs it, so it has to go.
    storePreset(QStringLiteral("PRE-01"), QStringLiteral("A"));
    storePreset(QStringLiteral("PRE-02"), QStringLiteral("B"));
    storePreset(QStringLiteral("PRE-03"), QStringLiteral("B"));
    // Not among the installed aliases: needs nothing.
    storePreset(QStringLiteral("PRE-04"), QStringLiteral("D"));
    store(universe('A', /*fromContent=*/true));
    store(universe('C'));
    // From content and unused: stays.
    store(universe('E', /*fromContent=*/true));
    auto bloc = loadedBloc();

    const QStringList after = statesAfter([&] {
        // "OTHER" matches no stored preset and adds no requirement. PRE-04 is left out on purpose,
        // so no universe D may appear.
        waitForTask(service.createAllUniverses({ "PRE-01", "PRE-02", "PRE-03", "OTHER" }));
    });

    const UniverseList& stored = *repository->universes();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].id()->uuid(), idOf('A')) << "a needed universe keeps its id";
    EXPECT_EQ(stored[0].orrinAssetVariantHash(), std::optional<QString>(QStringLiteral("hash-A")));
    EXPECT_EQ(stored[1].id()->uuid(), idOf('E'));
    const Universe& created = stored[2];
    // The new id is generated, so the test cannot know it beforehand: it checks the form here and
    // builds the expected log line from the created universe itself.
    EXPECT_TRUE(isLowerCaseUuidV1(created.id()->uuid())) << created.id()->uuid().toStdString();
    EXPECT_EQ(created.tagsAsStrings(), std::optional<QStringList>(QStringList { "universe=B" }));
    EXPECT_EQ(created.tag(), std::optional<QString>(QStringLiteral("B")));
    EXPECT_EQ(created.defaultDisplayName(), std::optional<QString>(QStringLiteral("B")));
    EXPECT_FALSE(created.orrinAssetVariantHash());
    // One deletion and one creation lead to a single state that already shows the final list; no
    // half-done list is published.
    EXPECT_EQ(after, QStringList { "Loaded:[A E B]" }) << "the holder follows the repository";

    EXPECT_EQ(log.messages().filter(QStringLiteral("Repositoy: ")),
        (QStringList { "[Universe] Repositoy: Found 3 existing universes", "[Universe] Repositoy:    - A",
            "[Universe] Repositoy:    - C", "[Universe] Repositoy:    - E",
            "[Universe] Repositoy: Found 2 required universes from presets", "[Universe] Repositoy:    - A",
            "[Universe] Repositoy:    - C", "[Universe] Repositoy:    - E",
            "[Universe] Repositoy: Deleting unused " + universe('C').toString(),
            "[Universe] Repositoy: Creating missing universe from tag: B",
            "[Universe] Repositoy: Created " + created.toString(),
            "[Universe] Repositoy: Universe sync completed" }));

    // A second run finds everything in place.
    waitForTask(service.createAllUniverses({ "PRE-01", "PRE-02" }));
    EXPECT_EQ(repository->universes()->size(), 3u);
    EXPECT_EQ(repository->universes()->at(2).id(), created.id());
}

} // namespace
