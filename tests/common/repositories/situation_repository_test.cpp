/*
 * Pins down how situations, button indexes and display names map onto one another. The lookup
 * tests read a fresh repository by index, by id text and by Situation object, and cross-check the
 * answers. The last test feeds mappings through apply and reads the labels back both from the
 * repository and through a pointer obtained earlier, so the identity of the handed-out objects
 * matters as much as their text.
 */
#include "common/repositories/situation/situation_repository.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace sonorell;

namespace {

struct Looked {
    const char* name;
    const char* id;
    int button;
};

QStringList labels(const SituationRepository& repository)
{
    QStringList texts;
    for (int button = 0; button < 3; ++button) {
        texts << repository.situationAtButtonIndex(button)->displayName();
    }
    return texts;
}

// The arguments go relaxed, mystical, combat, while the buttons run relaxed, combat, mystical:
// mapping("Calm", "Eerie", "Battle") shows up in labels as Calm, Battle, Eerie.
SituationMappingConfigRef mapping(const char* relaxed, const char* mystical, const char* combat)
{
    return std::make_shared<const SituationMappingConfig>(
        QString::fromUtf8(relaxed), QString::fromUtf8(mystical), QString::fromUtf8(combat));
}

} // namespace

TEST(SituationRepositoryTest, ButtonsRunRelaxedCombatMysticalWithTheirEngineValues)
{
    const SituationRepository repository;
    // Indexes 3 and -1 lie just past either end and must give relaxed; the loop dereferences the
    // result without a null check.
    const struct {
        int index;
        const char* id;
        double value;
        const char* label;
    } buttons[] = {
        { 0, "relaxed", 0.125, "Relaxed" },
        { 1, "combat", 0.875, "Action" },
        { 2, "mystical", 0.375, "Suspense" },
        { 3, "relaxed", 0.125, "Relaxed" },
        { -1, "relaxed", 0.125, "Relaxed" },
    };
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.index);
        const SituationRef situation = repository.situationAtButtonIndex(button.index);
        EXPECT_EQ(situation->id(), QString::fromUtf8(button.id));
        // Comparing doubles exactly works here because 0.125, 0.375 and 0.875 are sums of powers
        // of two and carry no rounding error.
        EXPECT_EQ(situation->value(), button.value);
        EXPECT_EQ(situation->displayName(), QString::fromUtf8(button.label));
    }
}

TEST(SituationRepositoryTest, OnlyLowerCaseNamesOfTheTableFindTheirSituation)
{
    const SituationRepository repository;
    const Looked names[] = {
        { "relaxed", "relaxed", 0 },
        { "suspense", "mystical", 2 },
        { "mystical", "mystical", 2 },
        { "action", "combat", 1 },
        { "combat", "combat", 1 },
        // Everything else falls back to relaxed, also the fourth situation of content files.
        { "sinister", "relaxed", 0 },
        { "Relaxed", "relaxed", 0 },
        { "Combat", "relaxed", 0 },
        { "", "relaxed", 0 },
    };
    for (const Looked& looked : names) {
        SCOPED_TRACE(looked.name);
        const QString name = QString::fromUtf8(looked.name);
        EXPECT_EQ(repository.situationWithId(name)->id(), QString::fromUtf8(looked.id));
        EXPECT_EQ(repository.buttonIndexForSituationId(name), looked.button);
        // Compares the handles, not the contents: looking up by name and by button must lead to
        // the same object, and an equal copy would fail.
        EXPECT_EQ(repository.situationWithId(name), repository.situationAtButtonIndex(looked.button));
    }
    EXPECT_EQ(repository.situationWithId(QStringLiteral("suspense")).get(),
        repository.situationWithId(QStringLiteral("mystical")).get());
}

TEST(SituationRepositoryTest, ButtonIndexForASituationComparesItsIdText)
{
    const SituationRepository repository;
    // Neither the value 0.9 nor the label x belongs to the table's relaxed entry, yet the answer
    // is 0, since only the id counts.
    EXPECT_EQ(
        repository.buttonIndexForSituation(Situation(SituationId::relaxed, 0.9, QStringLiteral("x"))), 0);
    EXPECT_EQ(repository.buttonIndexForSituation(Situation(SituationId::combat, 0.0, QString())), 1);
    EXPECT_EQ(repository.buttonIndexForSituation(Situation(SituationId::mystical, 0.0, QString())), 2);
    // A situation outside the three: its id text is not one of theirs.
    EXPECT_EQ(repository.buttonIndexForSituation(Situation(static_cast<SituationId>(3), 0.0, QString())), -1);
}

TEST(SituationRepositoryTest, ApplyRenamesTheObjectsAlreadyHandedOut)
{
    SituationRepository repository;
    const SituationRef combat = repository.situationWithId(QStringLiteral("combat"));

    repository.apply({ mapping("Calm", "Eerie", "Battle"), mapping("a", "b", "c") });
    EXPECT_EQ(labels(repository), (QStringList { "Calm", "Battle", "Eerie" }));
    EXPECT_EQ(combat->displayName(), QStringLiteral("Battle"));

    // An empty text gives that situation its built-in label; later entries are ignored.
    repository.apply({ mapping("Calm", "Eerie", ""), mapping("a", "b", "c") });
    EXPECT_EQ(labels(repository), (QStringList { "Calm", "Action", "Eerie" }));

    // An empty list also takes back the earlier mapping: Calm and Eerie must not survive from the
    // previous call.
    repository.apply({});
    EXPECT_EQ(labels(repository), (QStringList { "Relaxed", "Action", "Suspense" }));
    EXPECT_EQ(combat->displayName(), QStringLiteral("Action"));
    EXPECT_EQ(combat, repository.situationAtButtonIndex(1));
}
