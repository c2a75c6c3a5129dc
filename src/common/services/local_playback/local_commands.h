#pragma once

#include "common/models/situation/situation.h"
#include "common/services/local_playback/completion_signal.h"
#include "common/services/local_playback/i_cancelable.h"
#include "common/services/local_playback/i_command.h"
#include "common/services/local_playback/local_selection.h"
#include "utils/time/timeout_scheduler.h"

#include <QString>

#include <memory>

namespace sonorell {

// The commands of the location pipeline. Each wraps an error of its own steps in a
// LocalPlaybackException carrying its description (toString).

class SelectLocal : public LocalSelection {
public:
    SelectLocal(int fadeTime, MoodGetter mood, IntensityGetter intensity, TargetCurves targetCurves,
        std::shared_ptr<LocalsPlaybackFactory> factory, std::shared_ptr<Local> local, Situation situation);
    QCoro::Task<void> execute() override;
    QString toString() const override;

private:
    std::shared_ptr<Local> m_local;
    Situation m_situation;
};

class ChangeLocal : public LocalSelection {
public:
    ChangeLocal(int fadeTime, MoodGetter mood, IntensityGetter intensity, TargetCurves targetCurves,
        std::shared_ptr<LocalsPlaybackFactory> factory, std::shared_ptr<Local> previousLocal,
        std::shared_ptr<Local> newLocal, Situation situation);
    QCoro::Task<void> execute() override;
    QString toString() const override;

private:
    std::shared_ptr<Local> m_previousLocal;
    std::shared_ptr<Local> m_newLocal;
    Situation m_situation;
};

class LocalChangeSituation : public LocalSelection {
public:
    // `volume` is the channel volume of the new situation's playback: half while the location
    // is one of a blend.
    LocalChangeSituation(int fadeTime, MoodGetter mood, IntensityGetter intensity, TargetCurves targetCurves,
        std::shared_ptr<LocalsPlaybackFactory> factory, std::shared_ptr<Local> local,
        Situation previousSituation, Situation newSituation, double volume = 1.0);
    QCoro::Task<void> execute() override;
    QString toString() const override;

private:
    std::shared_ptr<Local> m_local;
    Situation m_previousSituation;
    Situation m_newSituation;
    double m_volume;
};

// Starts a blend: the current location and the new one both at half volume.
class IndecisivelySelectLocal : public LocalSelection {
public:
    IndecisivelySelectLocal(int fadeTime, MoodGetter mood, IntensityGetter intensity,
        TargetCurves targetCurves, std::shared_ptr<LocalsPlaybackFactory> factory,
        std::shared_ptr<Local> currentLocal, std::shared_ptr<Local> newLocal, Situation situation);
    QCoro::Task<void> execute() override;
    QString toString() const override;

private:
    std::shared_ptr<Local> m_currentLocal;
    std::shared_ptr<Local> m_newLocal;
    Situation m_situation;
};

// Replaces a blend by a third location: first back to the current one alone; after the fade,
// unless cancelled meanwhile, on to the other one. Holds its pipeline until then.
class DecisivelySelectAnotherLocal : public LocalSelection, public ICancelable {
public:
    DecisivelySelectAnotherLocal(int fadeTime, MoodGetter mood, IntensityGetter intensity,
        TargetCurves targetCurves, std::shared_ptr<LocalsPlaybackFactory> factory,
        std::shared_ptr<Local> currentLocal, std::shared_ptr<Local> nextLocal,
        std::shared_ptr<Local> anotherLocal, Situation situation,
        ITimeoutScheduler& scheduler = defaultTimeoutScheduler());
    QCoro::Task<void> execute() override;
    // Ends the wait; phase 2 does not run. A second call raises a LocalPlaybackException.
    void cancel() override;
    QString toString() const override;

protected:
    virtual void runPhase2();

    std::shared_ptr<Local> m_currentLocal;
    std::shared_ptr<Local> m_nextLocal;
    std::shared_ptr<Local> m_anotherLocal;
    Situation m_situation;

private:
    ITimeoutScheduler* m_scheduler;
    CompletionSignal m_completion;
};

// The same while the blend goes on: the current and the other location end at half volume.
class IndecisivelySelectAnotherLocal : public DecisivelySelectAnotherLocal {
public:
    using DecisivelySelectAnotherLocal::DecisivelySelectAnotherLocal;
    QString toString() const override;

protected:
    void runPhase2() override;
};

// Ends or keeps a blend of two locations; `className` heads the description. A blend of a
// location with itself has one playback, which stays at full volume.
class BlendCommand : public ICommand {
public:
    BlendCommand(std::shared_ptr<Local> currentLocal, std::shared_ptr<Local> nextLocal, Situation situation,
        int fadeTime);
    QCoro::Task<void> execute() override;
    QString toString() const;

protected:
    virtual const char* className() const = 0;
    // True: the current location stays at full volume and the next one goes; false: the reverse.
    virtual bool keepsCurrent() const = 0;

private:
    std::shared_ptr<Local> m_currentLocal;
    std::shared_ptr<Local> m_nextLocal;
    Situation m_situation;
    int m_fadeTime;
};

class DecisivelySelectCurrentLocal : public BlendCommand {
public:
    using BlendCommand::BlendCommand;

protected:
    const char* className() const override { return "DecisivelySelectCurrentLocal"; }
    bool keepsCurrent() const override { return true; }
};

class DecisivelySelectNextLocal : public BlendCommand {
public:
    using BlendCommand::BlendCommand;

protected:
    const char* className() const override { return "DecisivelySelectNextLocal"; }
    bool keepsCurrent() const override { return false; }
};

class IndecisivelySelectCurrentLocal : public BlendCommand {
public:
    using BlendCommand::BlendCommand;

protected:
    const char* className() const override { return "IndecisivelySelectCurrentLocal"; }
    bool keepsCurrent() const override { return true; }
};

class IndecisivelySelectNextLocal : public BlendCommand {
public:
    using BlendCommand::BlendCommand;

protected:
    const char* className() const override { return "IndecisivelySelectNextLocal"; }
    bool keepsCurrent() const override { return false; }
};

} // namespace sonorell
