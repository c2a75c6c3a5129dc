// The win and lose buttons: start, stop and switch only inside the combat situation.
#include "features/soundboard/blocs/scene_state_source.h"
#include "support/log_capture.h"

#include "common/repositories/situation/situation_repository.h"
#include "features/soundboard/blocs/combat/combat_bloc.h"

#include <gtest/gtest.h>

namespace sonorell::testing {
namespace {

// Picks the text at compile time for each alternative: its toString() where there is one,
// otherwise its type name. That is why playing and stopped states appear with their music code in
// the lists below.
QString text(const CombatState& state)
{
    return std::visit(
        [](const auto& s) -> QString {
            if constexpr (requires { s.toString(); }) {
                return s.toString();
            } else {
                return QString::fromLatin1(s.kTypeName);
            }
        },
        state);
}

// A SituationCubit feeds the CombatBloc, and m_states records what the bloc publishes, beginning
// with its state at start. Each helper drains the event loop, so the next line of a test sees a
// settled state.
class CombatBlocTest : public ::testing::Test {
protected:
    void start(const char* situation)
    {
        // The cubit has to exist first, because the bloc is built on it.
        m_situation.emplace(m_situations, m_scenes, QString::fromLatin1(situation));
        m_bloc.emplace(*m_situation);
        m_subscription = m_bloc->listen([this](const CombatState& state) { m_states << text(state); });
        tests::drainEvents();
    }
    void tap(const char* code)
    {
        m_bloc->add(CombatButtonTapped(QString::fromLatin1(code)));
        tests::drainEvents();
    }
    void enter(const char* situation)
    {
        m_situation->setSituation(m_situations.situationWithId(QString::fromLatin1(situation)));
        tests::drainEvents();
    }

    SituationRepository m_situations;
    SceneStateSource m_scenes;
    std::optional<SituationCubit> m_situation;
    std::optional<CombatBloc> m_bloc;
    BlocBase::Subscription m_subscription;
    QStringList m_states;
};

TEST_F(CombatBlocTest, TapsOutsideCombatChangeNothing)
{
    start("relaxed");
    tap("WIN");
    // The single entry is the starting state, so the tap published nothing.
    EXPECT_EQ(m_states, QStringList({ "CombatUnPlayable" }));
}

TEST_F(CombatBlocTest, ASecondTapStopsAndTheOtherButtonSwitchesStraightAway)
{
    start("combat");
    tap("WIN");
    tap("WIN");
    tap("LOSE");
    tap("WIN");
    tap("WIN");
    // Five taps give five states after the first. Going from LOSE to WIN has no CombatStop between
    // them, while the second tap on the same button stops it.
    EXPECT_EQ(m_states,
        QStringList({ "CombatPlayable", "CombatPlaying musicAliasProductionCode:WIN",
            "CombatStop musicAliasProductionCode:WIN", "CombatPlaying musicAliasProductionCode:LOSE",
            "CombatPlaying musicAliasProductionCode:WIN", "CombatStop musicAliasProductionCode:WIN" }));
    // A stopped state counts as playable too.
    EXPECT_TRUE(isCombatPlayable(m_bloc->state()));
}

TEST_F(CombatBlocTest, LeavingCombatForgetsTheMusicAndComingBackIsPlayableAgain)
{
    start("combat");
    tap("WIN");
    enter("relaxed");
    EXPECT_FALSE(isCombatPlayable(m_bloc->state()));
    enter("combat");
    // Checks for the plain CombatPlayable, which carries no code, so the WIN from before is gone
    // and the next tap starts it instead of stopping it.
    EXPECT_TRUE(std::holds_alternative<CombatPlayable>(m_bloc->state()));
    tap("WIN");
    EXPECT_EQ(m_states.last(), QStringLiteral("CombatPlaying musicAliasProductionCode:WIN"));

    // A closed bloc no longer follows the cubit, so the last playing state stays although combat
    // has been left.
    m_bloc->close();
    enter("relaxed");
    EXPECT_TRUE(std::holds_alternative<CombatPlaying>(m_bloc->state())) << "no situation after close";
}

} // namespace
} // namespace sonorell::testing
