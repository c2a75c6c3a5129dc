/*
 * Carries out the changes between locations as engine steps: fading a situation's playback out,
 * moving its volume, or starting a playback through the inherited selectLocal. Each execute runs
 * its steps inside wrapped, so that a failure reaches the pipeline together with the command's
 * description. Most commands finish without suspending. The two that replace a blend by a third
 * location work in two phases with a wait of one fade between them, and cancel ends that wait
 * through the completion signal. The blend commands only adjust playbacks that already exist.
 */
#include "common/services/local_playback/local_commands.h"

#include "common/entities/local.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/exception_handling/exceptions/playback_exceptions.h"
#include "engine_binding/playback/kesa_page_playback.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

namespace sonorell {

namespace {

std::uint32_t milliseconds(int fadeTime)
{
    // Negative times become 0 before the cast; without the clamp, -5 would turn into 4294967291
    // ms, a fade of about 49 days.
    return static_cast<std::uint32_t>(std::max(fadeTime, 0));
}

// Steps on a location's playback of the situation are skipped when it has none.
void unSelect(const Local& local, const Situation& situation, int fadeTime)
{
    if (const auto playback = local.playback(situation.id())) {
        playback->unSelectInstant(milliseconds(fadeTime));
    }
}

void setVolume(const Local& local, const Situation& situation, double volume, int fadeTime)
{
    // Looked up at the time of the call, so a playback that has gone since the command was queued
    // is simply passed over.
    if (const auto playback = local.playback(situation.id())) {
        playback->setVolume(volume, milliseconds(fadeTime));
    }
}

// The other location of a blend goes; a location blended with itself keeps its one playback.
void unSelectOther(const std::shared_ptr<Local>& kept, const std::shared_ptr<Local>& other,
    const Situation& situation, int fadeTime)
{
    // Compares pointers, not contents: two separate Local objects count as different locations
    // even if they describe the same one.
    if (other != kept) {
        unSelect(*other, situation, fadeTime);
    }
}

template <typename Steps> void wrapped(const QString& description, Steps&& steps)
{
    // The steps run to their end before this returns, which is why the callers' lambdas may
    // capture by reference and why none of them can wait inside. The description is built by the
    // caller beforehand, so it is ready whatever the steps have changed. The original error is
    // kept inside the new exception.
    try {
        steps();
    } catch (...) {
        throw LocalPlaybackException(std::current_exception(), description);
    }
}

QString name(const std::shared_ptr<Local>& local)
{
    // Dereferences the location, so the locations given to a command must not be null; toString
    // would fail before the first engine step.
    return localDescriptionName(*local);
}

} // namespace

SelectLocal::SelectLocal(int fadeTime, MoodGetter mood, IntensityGetter intensity, TargetCurves targetCurves,
    std::shared_ptr<LocalsPlaybackFactory> factory, std::shared_ptr<Local> local, Situation situation)
    : LocalSelection(
        fadeTime, std::move(mood), std::move(intensity), std::move(targetCurves), std::move(factory))
    , m_local(std::move(local))
    , m_situation(std::move(situation))
{
}

QCoro::Task<void> SelectLocal::execute()
{
    // Nothing is awaited, so the work is done when the call returns. The co_return still matters:
    // it makes this a coroutine, so an exception is stored in the task and appears where the
    // pipeline awaits it.
    wrapped(toString(), [&] { selectLocal(m_local, m_situation); });
    co_return;
}

QString SelectLocal::toString() const
{
    return QStringLiteral("SelectLocal: ") + name(m_local) + QLatin1Char(' ') + m_situation.id();
}

ChangeLocal::ChangeLocal(int fadeTime, MoodGetter mood, IntensityGetter intensity, TargetCurves targetCurves,
    std::shared_ptr<LocalsPlaybackFactory> factory, std::shared_ptr<Local> previousLocal,
    std::shared_ptr<Local> newLocal, Situation situation)
    : LocalSelection(
        fadeTime, std::move(mood), std::move(intensity), std::move(targetCurves), std::move(factory))
    , m_previousLocal(std::move(previousLocal))
    , m_newLocal(std::move(newLocal))
    , m_situation(std::move(situation))
{
}

QCoro::Task<void> ChangeLocal::execute()
{
    wrapped(toString(), [&] {
        // The old playback starts to fade before the new one is selected; if this step throws, the
        // new location is not started.
        unSelect(*m_previousLocal, m_situation, fadeTime());
        selectLocal(m_newLocal, m_situation);
    });
    co_return;
}

QString ChangeLocal::toString() const
{
    return QStringLiteral("ChangeLocal: ") + name(m_previousLocal) + QStringLiteral("->") + name(m_newLocal)
        + QLatin1Char(' ') + m_situation.id();
}

LocalChangeSituation::LocalChangeSituation(int fadeTime, MoodGetter mood, IntensityGetter intensity,
    TargetCurves targetCurves, std::shared_ptr<LocalsPlaybackFactory> factory, std::shared_ptr<Local> local,
    Situation previousSituation, Situation newSituation, double volume)
    : LocalSelection(
        fadeTime, std::move(mood), std::move(intensity), std::move(targetCurves), std::move(factory))
    , m_local(std::move(local))
    , m_previousSituation(std::move(previousSituation))
    , m_newSituation(std::move(newSituation))
    , m_volume(volume)
{
}

QCoro::Task<void> LocalChangeSituation::execute()
{
    wrapped(toString(), [&] {
        // Both playbacks belong to the same location and differ in the situation. In a blend the
        // new one is given 0.5, so it matches the other location's half volume instead of drowning
        // it.
        unSelect(*m_local, m_previousSituation, fadeTime());
        selectLocal(m_local, m_newSituation, m_volume);
    });
    co_return;
}

QString LocalChangeSituation::toString() const
{
    return QStringLiteral("LocalChangeSituation: ") + name(m_local) + QLatin1Char(' ')
        + m_previousSituation.id() + QStringLiteral("->") + m_newSituation.id() + QLatin1Char(' ');
}

IndecisivelySelectLocal::IndecisivelySelectLocal(int fadeTime, MoodGetter mood, IntensityGetter intensity,
    TargetCurves targetCurves, std::shared_ptr<LocalsPlaybackFactory> factory,
    std::shared_ptr<Local> currentLocal, std::shared_ptr<Local> newLocal, Situation situation)
    : LocalSelection(
        fadeTime, std::move(mood), std::move(intensity), std::move(targetCurves), std::move(factory))
    , m_currentLocal(std::move(currentLocal))
    , m_newLocal(std::move(newLocal))
    , m_situation(std::move(situation))
{
}

QCoro::Task<void> IndecisivelySelectLocal::execute()
{
    wrapped(toString(), [&] {
        // The current location goes down to half over the fade and the new one joins at half. If
        // the current one has no playback for the situation, the new one still starts at 0.5.
        setVolume(*m_currentLocal, m_situation, 0.5, fadeTime());
        selectLocal(m_newLocal, m_situation, 0.5);
    });
    co_return;
}

QString IndecisivelySelectLocal::toString() const
{
    return QStringLiteral("IndecisivelySelectLocal: ") + name(m_currentLocal) + QStringLiteral("->")
        + name(m_newLocal) + QLatin1Char(' ') + m_situation.id();
}

// Only the scheduler's address is kept, so the scheduler must outlive the command.
DecisivelySelectAnotherLocal::DecisivelySelectAnotherLocal(int fadeTime, MoodGetter mood,
    IntensityGetter intensity, TargetCurves targetCurves, std::shared_ptr<LocalsPlaybackFactory> factory,
    std::shared_ptr<Local> currentLocal, std::shared_ptr<Local> nextLocal,
    std::shared_ptr<Local> anotherLocal, Situation situation, ITimeoutScheduler& scheduler)
    : LocalSelection(
        fadeTime, std::move(mood), std::move(intensity), std::move(targetCurves), std::move(factory))
    , m_currentLocal(std::move(currentLocal))
    , m_nextLocal(std::move(nextLocal))
    , m_anotherLocal(std::move(anotherLocal))
    , m_situation(std::move(situation))
    , m_scheduler(&scheduler)
{
}

QCoro::Task<void> DecisivelySelectAnotherLocal::execute()
{
    // Phase 1 resolves the blend in favour of the current location: it rises to full volume while
    // the next one fades out. With a fade time of 3000, phase 2 follows about 3000 ms later, when
    // these fades have had their time.
    wrapped(toString(), [&] {
        setVolume(*m_currentLocal, m_situation, 1.0, fadeTime());
        unSelectOther(m_currentLocal, m_nextLocal, m_situation, fadeTime());
    });
    // A negative fade time waits 0 ms. The signal remembers an earlier cancel, so if it came
    // before this line the wait ends at once and phase 2 is still skipped; phase 1 is not undone.
    co_await m_completion.waitFor(*m_scheduler, std::chrono::milliseconds(std::max(fadeTime(), 0)));
    if (m_completion.isFired()) {
        co_return;
    }
    // Not wrapped here: the pipeline names itself on what goes wrong after the wait.
    runPhase2();
}

void DecisivelySelectAnotherLocal::runPhase2()
{
    // The current location, alone since phase 1, now fades out as the third one starts. Subclasses
    // replace this step to end in a different mix.
    unSelect(*m_currentLocal, m_situation, fadeTime());
    selectLocal(m_anotherLocal, m_situation);
}

void DecisivelySelectAnotherLocal::cancel()
{
    // Only sets the signal; a waiting execute resumes on a later turn of the event loop, after
    // this has returned. The first call also succeeds when the command has long finished, and then
    // it has no effect. The pipeline's clear depends on that, because it cancels finished
    // selections it still tracks.
    if (!m_completion.fire()) {
        throw LocalPlaybackException(
            std::make_exception_ptr(PlainException(QStringLiteral("the command was already cancelled"))),
            toString());
    }
}

QString DecisivelySelectAnotherLocal::toString() const
{
    return QStringLiteral("DecisivelySelectAnotherLocal: ") + name(m_currentLocal) + QStringLiteral("->")
        + name(m_nextLocal) + QLatin1Char(' ') + m_situation.id();
}

void IndecisivelySelectAnotherLocal::runPhase2()
{
    // Across the whole command the current location goes from half to full in phase 1 and back to
    // half here, making room for the third one at 0.5.
    setVolume(*m_currentLocal, m_situation, 0.5, fadeTime());
    selectLocal(m_anotherLocal, m_situation, 0.5);
}

QString IndecisivelySelectAnotherLocal::toString() const
{
    return QStringLiteral("IndecisivelySelectAnotherLocal: ") + name(m_currentLocal) + QLatin1Char(' ')
        + name(m_nextLocal) + QLatin1Char(' ') + name(m_anotherLocal) + QLatin1Char(' ') + m_situation.id();
}

// Not a LocalSelection, so the pipeline does not add it to its active selections: it starts no
// playback whose stop would have to be waited for.
BlendCommand::BlendCommand(
    std::shared_ptr<Local> currentLocal, std::shared_ptr<Local> nextLocal, Situation situation, int fadeTime)
    : m_currentLocal(std::move(currentLocal))
    , m_nextLocal(std::move(nextLocal))
    , m_situation(std::move(situation))
    , m_fadeTime(fadeTime)
{
}

QCoro::Task<void> BlendCommand::execute()
{
    wrapped(toString(), [&] {
        // The subclasses differ only in this choice and in their name. For a blend of A and B,
        // true brings A to 1.0 and fades B out, false does the reverse. If both are the same
        // location, the fade-out is skipped and its one playback goes to 1.0.
        if (keepsCurrent()) {
            setVolume(*m_currentLocal, m_situation, 1.0, m_fadeTime);
            unSelectOther(m_currentLocal, m_nextLocal, m_situation, m_fadeTime);
        } else {
            unSelectOther(m_nextLocal, m_currentLocal, m_situation, m_fadeTime);
            setVolume(*m_nextLocal, m_situation, 1.0, m_fadeTime);
        }
    });
    co_return;
}

QString BlendCommand::toString() const
{
    // className is virtual, so the description names the concrete command.
    return QString::fromLatin1(className()) + QStringLiteral(": ") + name(m_currentLocal)
        + QStringLiteral("->") + name(m_nextLocal) + QLatin1Char(' ') + m_situation.id();
}

} // namespace sonorell
