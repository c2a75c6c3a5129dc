/*
 * Checks the creation lines that events and states write to the log, the shortening of the source
 * paths in them, and how states compare. The probe types hand a type name and the caller's
 * source_location down to SRBaseEvent or SRBaseState, whose constructors do the logging under
 * test. The logging tests set up a LogCapture and call init before they make a probe, then filter
 * the captured messages for "created: " and compare order, count and text. The last test sends a
 * probe event through a small bloc, so that lines from the bloc's own states are covered too.
 */
#include "support/log_capture.h"
#include "utils/bloc/bloc.h"
#include "utils/invocation_location/invocation_location.h"

#include <gtest/gtest.h>

#include <concepts>

namespace sonorell::testing {
namespace {

// The tag is fixed here and returns in the expected lines as the prefix [Bloc:ProbeBloc]. The type
// name has to be passed in, because a base constructor cannot see which derived type is being
// built.
struct ProbeEvent : SRBaseEvent {
    ProbeEvent(const char* typeName, std::source_location creator)
        : SRBaseEvent(QStringLiteral("Bloc:ProbeBloc"), typeName, creator)
    {
    }
};

struct ProbeSelected final : ProbeEvent {
    static constexpr const char* kTypeName = "ProbeSelected";
    // A default argument is evaluated where the constructor is called, so current() yields the
    // line that made the event. Called inside the constructor instead, it would name this struct
    // for every event.
    explicit ProbeSelected(std::source_location creator = std::source_location::current())
        : ProbeEvent(kTypeName, creator)
    {
    }
};

// Registers itself after the base constructor has run, as the flow evaluation event does: only
// its first object writes a creation line.
struct EvaluateFlowEvent final : ProbeEvent {
    static constexpr const char* kTypeName = "EvaluateFlowEvent";
    explicit EvaluateFlowEvent(std::source_location creator = std::source_location::current())
        : ProbeEvent(kTypeName, creator)
    {
        SRBaseEvent::addExcludedType(QString::fromUtf8(kTypeName));
    }
};

struct ProbeLoadedState final : SRBaseState {
    static constexpr const char* kTypeName = "ProbeLoadedState";
    // The tag is a parameter here, unlike in the other probe states, so that a test can pass a
    // null QString and check a line without a bracketed prefix.
    explicit ProbeLoadedState(QString tag = QStringLiteral("Bloc:ProbeBloc"),
                              std::source_location creator = std::source_location::current())
        : SRBaseState(std::move(tag), kTypeName, creator)
    {
    }
};

// Does not register itself as EvaluateFlowEvent does. The test excludes the type before it makes
// an object, so not even the first one writes a line.
struct ExcludedProbeState final : SRBaseState {
    static constexpr const char* kTypeName = "ExcludedProbeState";
    explicit ExcludedProbeState(std::source_location creator = std::source_location::current())
        : SRBaseState(QStringLiteral("Bloc:ProbeBloc"), kTypeName, creator)
    {
    }
};

struct ProbeIdleState final : SRBaseState {
    static constexpr const char* kTypeName = "ProbeIdleState";
    explicit ProbeIdleState(std::source_location creator = std::source_location::current())
        : SRBaseState(QStringLiteral("Bloc:ProbeBloc"), kTypeName, creator)
    {
    }
    QString toString() const { return QStringLiteral("ProbeIdleState"); }
};

// Data of its own, but no equality of its own.
struct CountedProbeState final : SRBaseState {
    static constexpr const char* kTypeName = "CountedProbeState";
    explicit CountedProbeState(int count, std::source_location creator = std::source_location::current())
        : SRBaseState(QStringLiteral("Bloc:ProbeBloc"), kTypeName, creator), count(count)
    {
    }
    int count;
};

struct ComparedProbeState final : SRBaseState {
    static constexpr const char* kTypeName = "ComparedProbeState";
    explicit ComparedProbeState(int count, std::source_location creator = std::source_location::current())
        : SRBaseState(QStringLiteral("Bloc:ProbeBloc"), kTypeName, creator), count(count)
    {
    }
    // A defaulted comparison covers the base subobject as well as count. It is usable only while
    // the base can be compared from here, and states made on different lines are equal only while
    // that comparison leaves the creator out.
    bool operator==(const ComparedProbeState&) const = default;
    int count;
};

// The order of the state variant matters to the test: ProbeIdleState has index 0 and
// ProbeLoadedState index 1, and index 1 is how the test sees that the handler ran.
class ProbeBloc : public Bloc<std::variant<ProbeSelected>, std::variant<ProbeIdleState, ProbeLoadedState>> {
public:
    static constexpr const char* kTypeName = "ProbeBloc";
    ProbeBloc() : Bloc(kTypeName, ProbeIdleState())
    {
        on<ProbeSelected>([](const ProbeSelected&, Emit& emit) -> QCoro::Task<void> {
            emit(ProbeLoadedState());
            co_return;
        });
    }
};

QString here(const std::source_location& location = std::source_location::current())
{
    return QStringLiteral("tests/utils/invocation_location_test.cpp:%1:").arg(location.line());
}

// Log lines name files from the checkout's root on, wherever the checkout lies, also below a
// folder named like one of its own.
TEST(InvocationLocation, SourcePathsAreCutAtTheCheckoutsOwnRoot)
{
    struct Case {
        const char* name;
        QString file;
        QString sourceRoot;
        QString expected;
    };
    // The root itself lies below a folder named src. Cutting at the first src would turn the first
    // case into src/sonorell/tests/common/x.cpp.
    const QString below = QStringLiteral("/home/u/src/sonorell");
    // In the sibling case the file starts with the root's text but not with the root as a folder:
    // removing the bare prefix would leave "-old/src/core/y.cpp". The file outside the checkout
    // has to come back unchanged.
    const std::vector<Case> cases {
        { "a test below a src folder", below + QStringLiteral("/tests/common/x.cpp"), below,
            QStringLiteral("tests/common/x.cpp") },
        { "a source below a src folder", below + QStringLiteral("/src/core/y.cpp"), below,
            QStringLiteral("src/core/y.cpp") },
        { "a root given with a trailing slash", below + QStringLiteral("/tests/common/x.cpp"),
            below + QLatin1Char('/'), QStringLiteral("tests/common/x.cpp") },
        { "a plain checkout", QStringLiteral("/work/main/src/core/y.cpp"), QStringLiteral("/work/main"),
            QStringLiteral("src/core/y.cpp") },
        { "relative to the build folder", QStringLiteral("../tests/common/x.cpp"), below,
            QStringLiteral("tests/common/x.cpp") },
        { "a sibling folder whose name starts like the root",
            QStringLiteral("/home/u/src/sonorell-old/src/core/y.cpp"), below,
            QStringLiteral("src/core/y.cpp") },
        { "outside the checkout", QStringLiteral("/usr/include/qt6/QtCore/qobject.h"), below,
            QStringLiteral("/usr/include/qt6/QtCore/qobject.h") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is the build folder. Seen from there, ../tests/common/x.cpp is
        // tests/common/x.cpp below the root.
        EXPECT_EQ(InvocationLocationMixin::projectRelativePath(
                      c.file, c.sourceRoot, below + QStringLiteral("/build")),
            c.expected);
    }
}

TEST(InvocationLocation, StatesCompareOnlyByAnEqualityOfTheirOwn)
{
    // Borrowing an always-true equality from the base would make a deduplicating holder drop
    // real changes and make state assertions in tests pass whatever the fields hold.
    EXPECT_FALSE(std::equality_comparable<CountedProbeState>);

    // A defaulted equality compares the fields, not where the states were made.
    const ComparedProbeState one(1);
    EXPECT_TRUE(one == ComparedProbeState(1));
    EXPECT_FALSE(one == ComparedProbeState(2));
}

TEST(InvocationLocation, OutsideDeveloperModeNothingIsWritten)
{
    tests::LogCapture log(false);
    log.init(nullptr);
    const ProbeSelected event;
    const ProbeLoadedState state;
    EXPECT_TRUE(log.messagesContaining(QStringLiteral("created: ")).isEmpty());
    // Outside developer mode the event does not carry a location either, so callers must expect an
    // empty optional.
    EXPECT_FALSE(event.location().has_value());
}

TEST(InvocationLocation, InDeveloperModeEventsAndStatesNameTheirHolderTypeAndCreator)
{
    tests::LogCapture log(true);
    log.init(nullptr);
    const ProbeSelected event; const QString eventLine = here();
    const ProbeLoadedState state; const QString stateLine = here();
    // The braces matter: with QString() in their place this would declare a function instead of a
    // state.
    const ProbeLoadedState untagged(QString{}); const QString untaggedLine = here();
    // The copy is made by the copy constructor, which must keep the location but write nothing, so
    // the count below stays at three.
    const ProbeSelected copy = event;

    const QStringList lines = log.messagesContaining(QStringLiteral("created: "));
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[Bloc:ProbeBloc] Event created: ProbeSelected, InvLoc: ")));
    EXPECT_TRUE(lines[0].contains(eventLine)) << lines[0].toStdString();
    // The test's name is part of the class that the test macro generates, so finding it shows that
    // the line also holds the creating function.
    EXPECT_TRUE(lines[0].contains(QStringLiteral("InDeveloperModeEventsAndStatesNameTheirHolderTypeAndCreator")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("[Bloc:ProbeBloc] State created: ProbeLoadedState, InvLoc: ")));
    EXPECT_TRUE(lines[1].contains(stateLine)) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("State created: ProbeLoadedState, InvLoc: ")));
    EXPECT_TRUE(lines[2].contains(untaggedLine));
    EXPECT_EQ(copy.location(), event.location());
}

TEST(InvocationLocation, OnlyTheFirstEvaluateFlowEventAndNoExcludedStateWritesALine)
{
    tests::LogCapture log(true);
    log.init(nullptr);
    // Registered twice on purpose: repeating an exclusion must do no harm.
    SRBaseState::addExcludedType(QString::fromUtf8(ExcludedProbeState::kTypeName));
    SRBaseState::addExcludedType(QString::fromUtf8(ExcludedProbeState::kTypeName));
    EXPECT_TRUE(SRBaseState::excludedStatesList().contains(QString::fromUtf8(ExcludedProbeState::kTypeName)));

    const EvaluateFlowEvent first;
    const EvaluateFlowEvent second;
    const EvaluateFlowEvent third;
    const ExcludedProbeState excluded;
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Event created: EvaluateFlowEvent")).size(), 1);
    EXPECT_TRUE(log.messagesContaining(QStringLiteral("ExcludedProbeState")).isEmpty());
    // Exclusion silences the line only; the event still knows where it was made.
    EXPECT_TRUE(second.location().has_value());
}

TEST(InvocationLocation, AHolderCopyingEventsAndStatesWritesEachCreationOnce)
{
    tests::LogCapture log(true);
    log.init(nullptr);
    ProbeBloc bloc;
    bloc.add(ProbeSelected()); const QString addLine = here();
    // The handler is a coroutine run for the added event, so the queue is drained before the state
    // is read.
    tests::drainEvents();
    ASSERT_EQ(bloc.state().index(), 1U);

    const QStringList lines = log.messagesContaining(QStringLiteral("created: "));
    // One line each for the initial state, the event and the emitted state, in that order. A copy
    // that logged itself would raise the count.
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[Bloc:ProbeBloc] State created: ProbeIdleState")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("[Bloc:ProbeBloc] Event created: ProbeSelected")));
    EXPECT_TRUE(lines[1].contains(addLine)) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("[Bloc:ProbeBloc] State created: ProbeLoadedState")));
}

} // namespace
} // namespace sonorell::testing
