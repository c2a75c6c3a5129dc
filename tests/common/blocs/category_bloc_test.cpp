/*
 * Checks how CategoryBloc turns the category tags of stored presets into a sorted list of names
 * without duplicates. A test stores presets, builds the bloc with a listener and publishes presets
 * by selecting a universe; the listener turns what it receives into text and appends it to states.
 * The load at construction finishes on the event loop, so events are drained before its result is
 * checked.
 */
#include "common/blocs/category/category_bloc.h"
#include "common/blocs/library_blocs_fixture.h"
#include "support/test_exception_handler.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// What a listener saw of a state: "Initial", "Failed" or the category names.
QString shown(const CategoryStates& state)
{
    if (const auto* loaded = std::get_if<CategoryLoadedState>(&state)) {
        QStringList names;
        for (const Category& category : loaded->categories) {
            EXPECT_FALSE(category.selected());
            names << category.name();
        }
        return names.join(QLatin1Char(','));
    }
    return std::holds_alternative<CategoryFailedState>(state) ? QStringLiteral("Failed")
                                                              : QStringLiteral("Initial");
}

// A preset of "Sea" with exactly these tags besides its universe.
PresetData tagged(int n, const QString& name, QStringList tags)
{
    // Selecting the universe "Sea" finds the preset by this tag, while "Void" matches no preset
    // made here.
    tags << QStringLiteral("universe=Sea");
    return PresetData({ .id = UuidValue(presetId(n)), .defaultDisplayName = name, .tags = tags });
}

class CategoryBlocTest : public LibraryBlocsTest {
protected:
    // Each test calls this itself, because whether a universe is selected before or after
    // construction is what the tests vary.
    void makeBloc()
    {
        bloc = std::make_unique<CategoryBloc>(*presetBloc, presetRepository);
        subscription = bloc->listen([this](const CategoryStates& state) { states << shown(state); });
    }

    // Tag values in the wrong case are reported.
    TestExceptionHandler handler;
    // Declared before the subscription, so that the subscription is destroyed while the bloc still
    // exists.
    std::unique_ptr<CategoryBloc> bloc;
    BlocBase::Subscription subscription;
    QStringList states;
};

} // namespace

TEST_F(CategoryBlocTest, ListsEachCapitalisedCategoryOnceInCodeUnitOrder)
{
    // Four presets give two names: "factory" and "FACTORY" both become "Factory", and the preset
    // without a category adds none. F sorts before U, so "User" comes last although it was stored
    // first.
    storeRecord(tagged(1, "Harbour", { QStringLiteral("category=User") }));
    storeRecord(tagged(2, "Tavern", { QStringLiteral("category=factory") }));
    storeRecord(tagged(3, "Bare", {}));
    storeRecord(tagged(4, "Keep", { QStringLiteral("category=FACTORY") }));
    selectUniverse(QStringLiteral("Sea"));

    // The preset holder's selected state is read at construction, before any publication.
    makeBloc();
    drainEvents();
    EXPECT_EQ(states, QStringList { "Factory,User" });
    EXPECT_EQ(log.messagesContaining(QStringLiteral("[C:CategoryBloc] Loaded 2 Categories!")).size(), 1);

    // Each publication with presets loads again; an empty one is ignored.
    selectUniverse(QStringLiteral("Sea"));
    EXPECT_EQ(states, (QStringList { "Factory,User", "Factory,User" }));
    selectUniverse(QStringLiteral("Void"));
    EXPECT_EQ(states.size(), 2);
    EXPECT_EQ(shown(bloc->state()), QStringLiteral("Factory,User"));

    bloc->close();
    selectUniverse(QStringLiteral("Sea"));
    EXPECT_EQ(states.size(), 2) << "a closed holder follows the repository no more";
}

TEST_F(CategoryBlocTest, WithoutASelectedPresetTheFirstPublicationLoads)
{
    storeRecord(tagged(1, "Harbour", { QStringLiteral("category=User") }));
    makeBloc();
    drainEvents();
    // With nothing selected, construction gives the listener no state.
    EXPECT_EQ(states, QStringList {});

    selectUniverse(QStringLiteral("Sea"));
    EXPECT_EQ(states, QStringList { "User" });
}

TEST_F(CategoryBlocTest, ACategoryWithoutValueIsSkippedAndTheOthersListed)
{
    // The tag is there but has nothing after its "=". That is logged with the preset's id and does
    // not stop the load.
    storeRecord(tagged(1, "Harbour", { QStringLiteral("category=") }));
    storeRecord(tagged(2, "Tavern", { QStringLiteral("category=user") }));
    selectUniverse(QStringLiteral("Sea"));

    makeBloc();
    drainEvents();

    EXPECT_EQ(states, QStringList { "User" });
    EXPECT_EQ(log.messagesContaining(
                     QStringLiteral("[C:CategoryBloc] Skipped empty category of preset ") + presetId(1))
                  .size(),
        1);
}
