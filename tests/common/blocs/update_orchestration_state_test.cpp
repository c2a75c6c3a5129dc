#include "common/blocs/update_orchestration/update_orchestration_state.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The phase is set after the state's bases are built; the creation line must still show it, and
// still name the code that made the state rather than the state's own constructor.
TEST(UpdateOrchestrationState, CreationLinesCarryThePhaseAndTheCreator)
{
    InitialisedLogCapture log(true);
    const UpdateOrchestrationState initial(UpdateOrchestrationPhase::idle);
    const auto next = initial.copyWith(UpdateOrchestrationPhase::download);
    const UpdateOrchestrationInsufficientSpaceState full(DiskSpaceInfo { 900, 100 });
    const UpdateOrchestrationState copy = initial;

    const QStringList expected {
        "[Bloc:UpdateOrchestrationBloc] State created: UpdateOrchestrationState, "
        "Phase:UpdateOrchestrationPhase.idle, InvLoc: ",
        "[Bloc:UpdateOrchestrationBloc] State created: UpdateOrchestrationState, "
        "Phase:UpdateOrchestrationPhase.download, InvLoc: ",
        "[Bloc:UpdateOrchestrationBloc] State created: UpdateOrchestrationInsufficientSpaceState, "
        "Phase:UpdateOrchestrationPhase.completed, InvLoc: ",
    };
    const QStringList lines = log.messagesContaining(QStringLiteral("State created: "));
    ASSERT_EQ(lines.size(), expected.size()) << lines.join(QLatin1Char('\n')).toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(lines[i].startsWith(expected[i])) << lines[i].toStdString();
        EXPECT_TRUE(lines[i].contains(
            QStringLiteral("TestBody() (tests/common/blocs/update_orchestration_state_test.cpp:")))
            << lines[i].toStdString();
    }
    EXPECT_EQ(copy.location(), initial.location());
}

} // namespace
