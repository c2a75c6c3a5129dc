/*
 * Checks the log lines that the bloc observer writes for events and state transitions. The fixture
 * installs an observer with two excluded type names and captures the log. Each fixture test adds
 * events to a small bloc, drains the event loop so that the handlers have run, and compares the
 * captured lines. The last test calls the name formatting directly, without a bloc.
 */
#include "bloc_test_support.h"
#include "support/log_capture.h"
#include "utils/bloc_observer/sonorell_bloc_observer.h"

#include <gtest/gtest.h>

namespace sonorell::testing {
namespace {

// A holder whose states carry a phase, shown by phase in transition lines.
struct UpdateOrchestrationState {
    static constexpr const char* kTypeName = "UpdateOrchestrationState";
    QString phase;
    // Transition lines show this text instead of toString(): the phase "initial" appears as
    // "UpdatePhase.initial".
    QString observerPhase() const { return QStringLiteral("UpdatePhase.") + phase; }
    QString toString() const { return QStringLiteral("UpdateOrchestrationState(") + phase + QLatin1Char(')'); }
};
struct SetPhase {
    static constexpr const char* kTypeName = "SetPhase";
    QString phase;
};
struct EvaluateFlowEvent {
    static constexpr const char* kTypeName = "EvaluateFlowEvent";
};
using OrchestrationEvent = std::variant<SetPhase, EvaluateFlowEvent>;

class OrchestrationBloc : public Bloc<OrchestrationEvent, UpdateOrchestrationState> {
public:
    // The log tag carries this name, handed to the base constructor, and not the name of the C++
    // class.
    static constexpr const char* kTypeName = "UpdateOrchestrationBloc";
    OrchestrationBloc() : Bloc(kTypeName, UpdateOrchestrationState{QStringLiteral("initial")})
    {
        on<SetPhase>([](const SetPhase& event, Emit& emit) -> QCoro::Task<void> {
            emit(UpdateOrchestrationState{event.phase});
            // The co_return makes the lambda a coroutine; without it there would be no Task to
            // return.
            co_return;
        });
        // Emits nothing, so this event can cause no transition line, and its event line is the one
        // that the exclusion must hold back.
        on<EvaluateFlowEvent>([](const EvaluateFlowEvent&, Emit&) -> QCoro::Task<void> { co_return; });
    }
};

// Install-like holder: Idle plays the part of an excluded state type.
struct InstallState {
    static constexpr const char* kTypeName = "InstallState";
    QString toString() const { return QStringLiteral("InstallState"); }
};
struct InstallDone {
    static constexpr const char* kTypeName = "InstallDone";
};
struct ToInstall {
    static constexpr const char* kTypeName = "ToInstall";
};
struct ToDone {
    static constexpr const char* kTypeName = "ToDone";
};
using InstallBlocState = std::variant<InstallDone, InstallState>;

class InstallBloc : public Bloc<std::variant<ToInstall, ToDone>, InstallBlocState> {
public:
    static constexpr const char* kTypeName = "InstallBloc";
    InstallBloc() : Bloc(kTypeName, InstallDone{})
    {
        on<ToInstall>([](const ToInstall&, Emit& emit) -> QCoro::Task<void> {
            emit(InstallState{});
            co_return;
        });
        on<ToDone>([](const ToDone&, Emit& emit) -> QCoro::Task<void> {
            emit(InstallDone{});
            co_return;
        });
    }
};

class ObserverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One list serves both kinds: the first name is an event type, the second a state type.
        // Both are matched by kTypeName.
        BlocBase::setObserver(std::make_shared<SonorellBlocObserver>(
            QStringList{QString::fromUtf8(EvaluateFlowEvent::kTypeName), QString::fromUtf8(InstallState::kTypeName)}));
    }
    // The observer is set on BlocBase for all blocs, so it must not stay behind for tests outside
    // this fixture.
    void TearDown() override { BlocBase::setObserver(nullptr); }

    QStringList observerLines() const
    {
        // Event lines come first, then transition lines, whatever their order in the log.
        // Comparisons with this list therefore say nothing about how the two kinds interleave.
        QStringList lines = log.messagesContaining(QStringLiteral("onEvent:"));
        lines << log.messagesContaining(QStringLiteral("onTransition:"));
        return lines;
    }

    tests::InitialisedLogCapture log;
};

TEST_F(ObserverTest, LogsEventsAndTransitionsWithTheHoldersClass)
{
    CounterBloc<> bloc;
    bloc.add(Set{4});
    tests::drainEvents();
    EXPECT_EQ(log.messagesContaining(QStringLiteral("onEvent:")),
              QStringList{QStringLiteral("[C:CounterBloc] onEvent: 'Set'")});
    // The spacing is part of the check: Idle and Counted(4) follow the colon and the arrow
    // directly, while a quoted name has a space before it, as in the results of formatName below.
    EXPECT_EQ(log.messagesContaining(QStringLiteral("onTransition:")),
              QStringList{QStringLiteral("[C:CounterBloc] onTransition: Event: 'Set', States:Idle ->Counted(4)")});
}

TEST_F(ObserverTest, ShowsTheUpdateOrchestrationByPhaseAndLeavesOutExcludedEvents)
{
    OrchestrationBloc bloc;
    bloc.add(EvaluateFlowEvent{});
    bloc.add(SetPhase{QStringLiteral("checkingPlan")});
    tests::drainEvents();
    // With a phase the line changes its form: after "Event" comes the type name of the state, not
    // SetPhase. EvaluateFlowEvent was added first and leaves no line.
    EXPECT_EQ(observerLines(),
              (QStringList{QStringLiteral("[C:UpdateOrchestrationBloc] onEvent: 'SetPhase'"),
                           QStringLiteral("[C:UpdateOrchestrationBloc] onTransition: Event UpdateOrchestrationState, "
                                          "Phase:UpdatePhase.initial ->UpdatePhase.checkingPlan")}));
}

TEST_F(ObserverTest, AnExcludedStateOnEitherSideOfATransitionWritesNothing)
{
    InstallBloc bloc;
    bloc.add(ToInstall{}); // InstallDone -> InstallState
    bloc.add(ToDone{});    // InstallState -> InstallDone
    bloc.add(ToDone{});    // InstallDone -> InstallDone
    tests::drainEvents();
    // Of the three transitions the first has the excluded state as its target and the second as
    // its source, so only the third is written. It also shows that a move between two InstallDone
    // states still counts as a transition.
    EXPECT_EQ(log.messagesContaining(QStringLiteral("onTransition:")),
              QStringList{QStringLiteral("[C:InstallBloc] onTransition: Event: 'ToDone', States: 'InstallDone' -> 'InstallDone'")});
    EXPECT_EQ(log.messagesContaining(QStringLiteral("onEvent:")).size(), 3);
}

TEST(SonorellBlocObserver, FormatNameRemovesEveryInstanceOf)
{
    // Only the words "Instance of" go; the space after them stays. That is why the second text
    // ends up with two spaces after its comma.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Instance of 'SceneSelected'"), QStringLiteral(" 'SceneSelected'")},
        {QStringLiteral("SceneLoaded(Instance of 'Scene', Instance of 'Preset')"),
         QStringLiteral("SceneLoaded( 'Scene',  'Preset')")},
        {QStringLiteral("Counted(4)"), QStringLiteral("Counted(4)")},
        {QString(), QString()},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(SonorellBlocObserver::formatName(text), expected) << text.toStdString();
    }
}

} // namespace
} // namespace sonorell::testing
