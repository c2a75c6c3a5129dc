/*
 * Runs the thin native wrappers against the simulated engine and checks both ends of each call.
 * The wrapper's result code is compared first, then the simulator is asked through its kesasim
 * functions what actually arrived. The wrappers report refusals as codes, so the order of calls
 * matters: platform, then engine, then stack, project and playback. Playback states change only
 * when a test advances the simulator's time.
 */
#include "support/engine_fixture.h"

#include "engine_binding/native/kesa_native_channel_strip.h"
#include "engine_binding/native/kesa_native_parameter.h"
#include "engine_binding/native/kesa_native_platform_audio_device.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

namespace sonorell::testing {
namespace {

using NativeWrappers = EngineFixture;

// Reads a playback's layer volumes back from the simulator, with room for eight. The vector is cut
// to the reported count, and a negative count gives an empty vector, not a huge size.
std::vector<float> layerVolumes(quint64 playback)
{
    std::vector<float> volumes(8);
    const int count = KESASIM(kesasim_playback_layer_volumes)(playback, volumes.data(), 8);
    volumes.resize(static_cast<std::size_t>(std::max(count, 0)));
    return volumes;
}

// Walks the device through its life in order, with calls made too early or twice in between to see
// their codes.
TEST_F(NativeWrappers, PlatformAudioDeviceAndResourcesFolder)
{
    const KesaNativePlatformAudioDevice device;
    // Nothing has started the platform yet, so the device is refused whatever its arguments.
    EXPECT_EQ(device.init(2, 48000, 1024), KesaNativeApiCallResult::platformNotInitialized);
    EXPECT_EQ(KesaNativePlatform().startup(), KesaNativeApiCallResult::success);
    EXPECT_EQ(KesaNativePlatform().startup(), KesaNativeApiCallResult::platformAlreadyInitialized);

    // The platform runs but no device has been initialised, so there is nothing to start.
    EXPECT_EQ(device.start(), KesaNativeApiCallResult::audioDeviceNotFound);
    // Set before init so that the device's format differs from the requested 48000 and 1024. The
    // values read back must be these.
    KESASIM(kesasim_set_device_format)(44100, 512);
    EXPECT_EQ(device.init(2, 48000, 1024), KesaNativeApiCallResult::success);
    EXPECT_EQ(device.start(), KesaNativeApiCallResult::success);
    const auto format = device.getSampleRateAndBlockSize();
    EXPECT_EQ(format.result, KesaNativeApiCallResult::success);
    EXPECT_EQ(format.value.sampleRate, 44100);
    EXPECT_EQ(format.value.blockSize, 512);
    EXPECT_EQ(device.stop(), KesaNativeApiCallResult::success);
    // Stopping a device that is already stopped is an error to the engine, not a no-op.
    EXPECT_EQ(device.stop(), KesaNativeApiCallResult::operationFailed);
    EXPECT_EQ(device.deInit(), KesaNativeApiCallResult::success);

    // Spaces and umlauts show that the path crosses the C boundary as UTF-8.
    const QString folder = QStringLiteral("/tmp/Klänge und Räume");
    EXPECT_EQ(KesaNativePlatformFilesystemHandler().setResourcesDirectory(folder), KesaNativeApiCallResult::success);
    char buffer[128] = {};
    ASSERT_GT(KESASIM(kesasim_resources_directory)(buffer, sizeof buffer), 0);
    EXPECT_EQ(QString::fromUtf8(buffer), folder);
}

// The engine handle lives in a box shared by the engine and the objects made from it. Startup
// fills it, shutdown sets it back to 0, and a failed call leaves it alone.
TEST_F(NativeWrappers, EngineHandleBoxIsWrittenOnlyOnSuccess)
{
    KesaNativeEngine engine(m_engineHandle, 2, 44100, 512);
    EXPECT_EQ(engine.startup(), KesaNativeApiCallResult::platformNotInitialized);
    EXPECT_EQ(m_engineHandle->handle(), 0u);
    // After a failed start-up, stack creation passes handle 0.
    EXPECT_EQ(engine.createPlaybackStackFactory().create(false).result, KesaNativeApiCallResult::engineNotInitialized);

    ASSERT_EQ(KesaNativePlatform().startup(), KesaNativeApiCallResult::success);
    EXPECT_EQ(engine.startup(), KesaNativeApiCallResult::success);
    EXPECT_NE(m_engineHandle->handle(), 0u);
    // The factory holds the same box and not a copy of the number, so it follows later startups
    // and shutdowns.
    EXPECT_EQ(engine.createPlaybackStackFactory().engineHandle(), m_engineHandle);
    std::int32_t channels = 0;
    std::int32_t sampleRate = 0;
    std::int32_t blockSize = 0;
    ASSERT_TRUE(KESASIM(kesasim_engine_format)(&channels, &sampleRate, &blockSize));
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(sampleRate, 44100);
    EXPECT_EQ(blockSize, 512);

    // A second engine with a box of its own: the refusal must leave that box at 0 and the running
    // engine untouched.
    KesaNativeEngine second(KesaNativeApiHandle::box(), 2, 48000, 1024);
    EXPECT_EQ(second.startup(), KesaNativeApiCallResult::engineAlreadyInitialized);
    EXPECT_EQ(second.handle()->handle(), 0u);

    EXPECT_EQ(engine.setLogLevel(3), KesaNativeApiCallResult::success);
    EXPECT_EQ(KESASIM(kesasim_engine_log_level)(), 3);
    const auto version = KesaNativeEngine::getVersionString();
    EXPECT_EQ(version.result, KesaNativeApiCallResult::success);
    EXPECT_EQ(version.value, QStringLiteral("KesaSim 1.0.0"));

    EXPECT_EQ(engine.shutdown(), KesaNativeApiCallResult::success);
    EXPECT_EQ(m_engineHandle->handle(), 0u);
    // The first shutdown emptied the box, so the second one finds no engine.
    EXPECT_EQ(engine.shutdown(), KesaNativeApiCallResult::engineNotInitialized);
}

// Covers what a stack owns: its flag, its three sub-handles and its projects with their pages,
// down to destroying the stack.
TEST_F(NativeWrappers, StacksProjectsAndTheirPages)
{
    startEngine();
    const KesaNativePlaybackStack music = createStack(true);
    const KesaNativePlaybackStack locals = createStack(false);
    // The flag given to createStack has to arrive unchanged, as 1 or 0.
    EXPECT_EQ(KESASIM(kesasim_stack_flag)(music.handle()->handle()), 1);
    EXPECT_EQ(KESASIM(kesasim_stack_flag)(locals.handle()->handle()), 0);

    const auto registry = locals.getCallbackRegistryHandle();
    const auto parameters = locals.getParametersHandle();
    const auto strip = locals.getChannelStripHandle();
    EXPECT_EQ(registry.result, KesaNativeApiCallResult::success);
    // Registry, parameters and strip must be distinct handles; mixing them up would send calls to
    // the wrong object.
    EXPECT_NE(registry.value, 0u);
    EXPECT_NE(parameters.value, registry.value);
    EXPECT_NE(strip.value, parameters.value);

    // Relative paths are below the resources folder.
    loadProject(locals, QStringLiteral("forest.kesamodel"));
    const auto pages = locals.getLoadedPagesByProject(kForestProject);
    ASSERT_EQ(pages.result, KesaNativeApiCallResult::success);
    // Guards the indexing below. The pages are then expected in a fixed order, relaxed before
    // action.
    ASSERT_EQ(pages.value.size(), 2);
    EXPECT_EQ(pages.value[0].path, QStringLiteral("forest.relaxed"));
    EXPECT_EQ(pages.value[0].uuid, kRelaxed);
    EXPECT_EQ(pages.value[1].path, QStringLiteral("forest.action"));
    EXPECT_EQ(pages.value[1].uuid, kAction);
    // The project belongs to one stack only.
    EXPECT_EQ(music.getLoadedPagesByProject(kForestProject).result, KesaNativeApiCallResult::parameterInvalid);

    // Removal goes by the project's textual id, while the page lookup uses its UUID.
    EXPECT_EQ(locals.removeProjectById(QStringLiteral("forest")), KesaNativeApiCallResult::success);
    // Steps the engine without letting time pass, so the removal is in effect before it is
    // checked.
    KESASIM(kesasim_advance)(0);
    EXPECT_EQ(locals.getLoadedPagesByProject(kForestProject).result, KesaNativeApiCallResult::parameterInvalid);
    // A page that is no longer loaded gives playback 0, the value for no playback.
    EXPECT_EQ(locals.createPlayback(kRelaxed).value, 0u);

    const auto factory = m_engine->createPlaybackStackFactory();
    EXPECT_EQ(factory.destroy(music.handle()->handle()), KesaNativeApiCallResult::success);
    // destroy() is given a plain number, so the wrapper's box still holds the old handle and the
    // second attempt passes it again.
    EXPECT_EQ(factory.destroy(music.handle()->handle()), KesaNativeApiCallResult::parameterInvalid);
    // The simulator answers -1 for a stack it does not know, which sets a destroyed stack apart
    // from flags 0 and 1.
    EXPECT_EQ(KESASIM(kesasim_stack_flag)(music.handle()->handle()), -1);
}

TEST_F(NativeWrappers, LoadPagesPassesEveryLocationAndRemovePagesEveryUuid)
{
    startEngine();
    const KesaNativePlaybackStack stack = createStack(true);
    // A UTF-8 path outside the resources folder.
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Kämpfe.kesamodel"));
    // Copied out of the content folder, so the load can succeed only if the absolute path arrives
    // intact.
    ASSERT_TRUE(QFile::copy(engineContentDirectory() + QStringLiteral("/music.kesamodel"), path));

    // Three locations name the same file with different pages; each page must become usable on its
    // own.
    EXPECT_EQ(stack.loadPages({{path, kCombat}, {path, kCalm}, {path, kVictory}}), KesaNativeApiCallResult::success);
    KESASIM(kesasim_advance)(0);
    const quint64 combat = createPlayback(stack, kCombat);
    const quint64 calm = createPlayback(stack, kCalm);
    const quint64 victory = createPlayback(stack, kVictory);
    EXPECT_NE(combat, calm);
    EXPECT_NE(calm, victory);

    // Only two of the three pages go. The third must still give a playback, which shows that
    // exactly the listed UUIDs were passed.
    EXPECT_EQ(stack.removePages({kCombat, kCalm}), KesaNativeApiCallResult::success);
    KESASIM(kesasim_advance)(0);
    EXPECT_EQ(stack.createPlayback(kCombat).value, 0u);
    EXPECT_EQ(stack.createPlayback(kCalm).value, 0u);
    EXPECT_NE(stack.createPlayback(kVictory).value, 0u);

    // Empty lists pass a null pointer and a count of 0.
    EXPECT_EQ(stack.loadPages({}), KesaNativeApiCallResult::success);
    EXPECT_EQ(stack.removePages({}), KesaNativeApiCallResult::success);
}

// Takes playbacks through selecting, unselecting, triggering and destroying, reading the
// simulator's state number after each step.
TEST_F(NativeWrappers, PlaybacksAreSelectedUnselectedTriggeredAndDestroyed)
{
    startEngine();
    const KesaNativePlaybackStack stack = createStack();
    loadProject(stack, QStringLiteral("forest.kesamodel"));
    loadProject(stack, QStringLiteral("sword.kesamodel"));
    const quint64 relaxed = createPlayback(stack, kRelaxed);
    EXPECT_EQ(state(relaxed), 4);
    // A new playback starts with all three layers at full volume.
    EXPECT_EQ(layerVolumes(relaxed), (std::vector<float>{1.0f, 1.0f, 1.0f}));

    EXPECT_EQ(stack.selectPageInstant(relaxed, 1500, QList<double>{0.5, 1.0}), KesaNativeApiCallResult::success);
    // The two given volumes replace the three earlier ones as a whole; the third layer's value is
    // not kept.
    EXPECT_EQ(layerVolumes(relaxed), (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(KESASIM(kesasim_playback_fade)(relaxed), 1500);
    EXPECT_EQ(state(relaxed), 1);
    EXPECT_EQ(KESASIM(kesasim_playback_selected)(relaxed), 1);
    // With a fade of 1500, state 1 still holds at 1400 and has given way to state 2 at 1600.
    KESASIM(kesasim_advance)(1400);
    EXPECT_EQ(state(relaxed), 1);
    KESASIM(kesasim_advance)(200);
    EXPECT_EQ(state(relaxed), 2);

    // Absent layer volumes pass nothing: the engine keeps the ones it has.
    EXPECT_EQ(stack.selectPageAdaptive(relaxed, true, std::nullopt), KesaNativeApiCallResult::success);
    EXPECT_EQ(layerVolumes(relaxed), (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(KESASIM(kesasim_playback_adaptive)(relaxed), 1);

    EXPECT_EQ(stack.unSelectPageInstant(relaxed, 0), KesaNativeApiCallResult::success);
    // Even with a fade of 0 the playback does not end at once: it is in state 3 until time
    // advances.
    EXPECT_EQ(state(relaxed), 3);
    EXPECT_EQ(KESASIM(kesasim_playback_selected)(relaxed), 0);
    KESASIM(kesasim_advance)(30);
    EXPECT_EQ(state(relaxed), 0);

    const quint64 action = createPlayback(stack, kAction);
    // This playback was never selected; unselecting it is accepted all the same and leaves it in
    // state 0.
    EXPECT_EQ(stack.unSelectPageAdaptive(action), KesaNativeApiCallResult::success);
    EXPECT_EQ(state(action), 0);

    const quint64 hit = createPlayback(stack, kSwordHit);
    EXPECT_EQ(stack.triggerPlayback(hit), KesaNativeApiCallResult::success);
    KESASIM(kesasim_advance)(30);
    // No one stops the triggered playback. It is in state 2 after 30 and has ended by itself after
    // 530.
    EXPECT_EQ(state(hit), 2);
    KESASIM(kesasim_advance)(500);
    EXPECT_EQ(state(hit), 0);

    EXPECT_EQ(stack.createPlayback(QUuid::createUuid()).value, 0u);
    // A playback number that was not handed out is refused with a code, unlike the unknown page
    // above, which yields 0.
    EXPECT_EQ(stack.selectPageInstant(424242, 0, std::nullopt), KesaNativeApiCallResult::parameterInvalid);

    const auto destroyed = stack.destroyPlayback(relaxed);
    EXPECT_EQ(destroyed.result, KesaNativeApiCallResult::success);
    EXPECT_TRUE(destroyed.value);
    EXPECT_EQ(state(relaxed), -1);
    // Destroying twice is no error: the result stays success and only the value turns false, so
    // callers who care must look at the value.
    const auto again = stack.destroyPlayback(relaxed);
    EXPECT_EQ(again.result, KesaNativeApiCallResult::success);
    EXPECT_FALSE(again.value);
}

TEST_F(NativeWrappers, VolumeSettersReachTheEngine)
{
    startEngine();
    const KesaNativePlaybackStack stack = createStack();
    loadProject(stack, QStringLiteral("forest.kesamodel"));
    const quint64 playback = createPlayback(stack, kRelaxed);
    const KesaNativeChannelStrip strip =
        KesaNativePlaybackStack::createChannelStrip(stack.getChannelStripHandle().value);

    // Reused for both reads. The fades differ, 300 and 200, so a value left over from the first
    // read would not pass the second check.
    std::uint32_t fade = 0;
    EXPECT_EQ(stack.setVolume(0.25, 300), KesaNativeApiCallResult::success);
    EXPECT_EQ(KESASIM(kesasim_stack_volume)(stack.handle()->handle(), &fade), 0.25f);
    EXPECT_EQ(fade, 300u);

    EXPECT_EQ(strip.setVolume(playback, 0.6, 200), KesaNativeApiCallResult::success);
    // 0.6 has no exact binary form; the comparison holds because the double is narrowed to the
    // same 32-bit float as the literal.
    EXPECT_EQ(KESASIM(kesasim_playback_volume)(playback, &fade), 0.6f);
    EXPECT_EQ(fade, 200u);

    EXPECT_EQ(strip.setLayerVolume(playback, 2, 0.3), KesaNativeApiCallResult::success);
    // Layer indexes start at 0, so index 2 is the third layer and the other two keep their volume.
    EXPECT_EQ(layerVolumes(playback), (std::vector<float>{1.0f, 1.0f, 0.3f}));
    // With three layers, index 3 is the first one out of range.
    EXPECT_EQ(strip.setLayerVolume(playback, 3, 0.3), KesaNativeApiCallResult::parameterInvalid);
}

// The four setters whose codes the program ignores: a refusal comes back as a code, never raised.
TEST_F(NativeWrappers, TheFourSettersHandTheirCodesBack)
{
    startEngine();
    const KesaNativePlaybackStack stack = createStack();
    loadProject(stack, QStringLiteral("forest.kesamodel"));
    const quint64 playback = createPlayback(stack, kRelaxed);
    const KesaNativeChannelStrip strip =
        KesaNativePlaybackStack::createChannelStrip(stack.getChannelStripHandle().value);
    const auto parameters = KesaNativePlaybackStack::createParameters(stack.getParametersHandle().value)
                                .getParameters(playback);
    // Stops here when there are no parameters, since first() below needs a non-empty list.
    ASSERT_FALSE(parameters.value.isEmpty());
    const KesaNativeParameter intensity(KesaNativeApiHandle::box(parameters.value.first().handle));

    // Pairs each C function's name with the wrapper call that ends in it. The name selects which
    // function is forced to fail, so it must match exactly.
    const std::vector<std::pair<const char*, std::function<KesaNativeApiCallResult()>>> setters = {
        {"KesaPlaybackStack_SetVolume", [&] { return stack.setVolume(0.5, 0); }},
        {"KesaChannelStrip_SetVolume", [&] { return strip.setVolume(playback, 0.5, 0); }},
        {"KesaChannelStrip_SetLayerVolume", [&] { return strip.setLayerVolume(playback, 0, 0.5); }},
        {"KesaParameter_SetValue", [&] { return intensity.setValue(0.5); }},
    };
    for (const auto& [function, set] : setters) {
        SCOPED_TRACE(function);
        KESASIM(kesasim_force_result)(function, 2);
        // Starts as success, so a call that throws before assigning also fails the comparison
        // below.
        KesaNativeApiCallResult result = KesaNativeApiCallResult::success;
        EXPECT_NO_THROW(result = set());
        EXPECT_EQ(result, KesaNativeApiCallResult::operationFailed);
    }
    // Nothing was changed by the refused calls.
    EXPECT_EQ(KESASIM(kesasim_stack_volume)(stack.handle()->handle(), nullptr), 1.0f);
    EXPECT_EQ(KESASIM(kesasim_playback_volume)(playback, nullptr), 1.0f);
    EXPECT_EQ(layerVolumes(playback).front(), 1.0f);
    EXPECT_EQ(KESASIM(kesasim_parameter_value)(parameters.value.first().handle), 0.0f);
}

} // namespace
} // namespace sonorell::testing
