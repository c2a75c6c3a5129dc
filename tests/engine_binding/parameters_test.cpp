/*
 * Checks how KesaParameters lists a playback's parameters and how the returned objects write
 * values into the engine. Failures take two paths: a failed read throws KesaApiErrorException,
 * while a failed set only returns its code. The fixture has to start the engine and load the
 * forest project before it can fetch the parameters handle. Values are read back from the
 * simulator by playback and name.
 */
#include "support/engine_fixture.h"

#include "engine_binding/kesa_parameters.h"
#include "engine_binding/native/kesa_api_error_exception.h"

namespace sonorell::testing {
namespace {

class ParametersTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        startEngine();
        // The stack can be created only once the engine runs, so both members are pointers filled
        // here and not in a constructor.
        m_stack = std::make_unique<KesaNativePlaybackStack>(createStack());
        loadProject(*m_stack, QStringLiteral("forest.kesamodel"));
        m_parameters = std::make_unique<KesaParameters>(
            KesaNativePlaybackStack::createParameters(m_stack->getParametersHandle().value));
    }

    std::unique_ptr<KesaNativePlaybackStack> m_stack;
    // Declared after the stack, so it is destroyed before the stack whose parameters it reads.
    std::unique_ptr<KesaParameters> m_parameters;
};

TEST_F(ParametersTest, ReadsThePlaybacksParametersInTheEnginesOrderAndSetsThem)
{
    const quint64 playback = createPlayback(*m_stack, kRelaxed);
    const QList<KesaParameter> parameters = m_parameters->getParameters(playback);
    QStringList names;
    for (const KesaParameter& parameter : parameters) {
        names.append(parameter.name());
    }
    // Tests below pick parameters by position, 0 for intensity and 1 for mood, so this order
    // matters to them too.
    EXPECT_EQ(names, (QStringList{QStringLiteral("intensity"), QStringLiteral("mood"), QStringLiteral("situation"),
                                  QStringLiteral("win_lose")}));

    EXPECT_EQ(parameters[1].setValue(0.375), KesaNativeApiCallResult::success);
    // 0.375 is 3/8 and exact in binary, so no rounding is involved here.
    EXPECT_EQ(KESASIM(kesasim_playback_parameter)(playback, "mood"), 0.375f);
    // The value is narrowed to a 32-bit float on the way.
    EXPECT_EQ(parameters[0].setValue(0.1), KesaNativeApiCallResult::success);
    EXPECT_EQ(KESASIM(kesasim_playback_parameter)(playback, "intensity"), 0.1f);
    // Not set by this test, so it shows that the two writes touched nothing else.
    EXPECT_EQ(KESASIM(kesasim_playback_parameter)(playback, "situation"), 0.0f);

    // Each playback has parameters of its own.
    const quint64 other = createPlayback(*m_stack, kRelaxed);
    m_parameters->getParameters(other)[1].setValue(0.9);
    EXPECT_EQ(KESASIM(kesasim_playback_parameter)(playback, "mood"), 0.375f);
    EXPECT_EQ(KESASIM(kesasim_playback_parameter)(other, "mood"), 0.9f);
}

// Having no parameters is an ordinary answer: an empty list and no exception.
TEST_F(ParametersTest, APageWithoutParametersHasNone)
{
    EXPECT_TRUE(m_parameters->getParameters(createPlayback(*m_stack, kAction)).isEmpty());
}

TEST_F(ParametersTest, AFailedReadRaisesAndAFailedSetIsHandedBack)
{
    const quint64 playback = createPlayback(*m_stack, kRelaxed);
    // Result 1 appears in the exception text as parameterInvalid.
    KESASIM(kesasim_force_result)("KesaParameters_GetParameters", 1);
    try {
        m_parameters->getParameters(playback);
        // Reached only when the call returns normally, which would otherwise let the test pass
        // unnoticed.
        FAIL() << "no exception";
    } catch (const KesaApiErrorException& e) {
        EXPECT_EQ(e.toString(), QStringLiteral("Exception: API call error (Parameters.getParameters): "
                                               "KesaNativeApiCallResult.parameterInvalid"));
    }
    // A playback of another stack is unknown to these parameters.
    const KesaNativePlaybackStack other = createStack();
    // The same project is loaded here too, so the page exists in both stacks and only the
    // playback's owner differs.
    loadProject(other, QStringLiteral("forest.kesamodel"));
    EXPECT_THROW(m_parameters->getParameters(createPlayback(other, kRelaxed)), KesaApiErrorException);

    // Succeeds again, so the result forced above no longer applies by now.
    const KesaParameter mood = m_parameters->getParameters(playback)[1];
    KESASIM(kesasim_force_result)("KesaParameter_SetValue", 2);
    EXPECT_EQ(mood.setValue(0.5), KesaNativeApiCallResult::operationFailed);
    // The refused 0.5 must not arrive; mood keeps its starting value.
    EXPECT_EQ(KESASIM(kesasim_playback_parameter)(playback, "mood"), 0.0f);
}

} // namespace
} // namespace sonorell::testing
