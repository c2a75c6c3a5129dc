#pragma once

#include "common/models/formula/formula.h"
#include "common/models/situation/situation.h"
#include "common/services/local_playback/i_command.h"
#include "engine_binding/model/kesa_page_location.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace sonorell {

class KesaPage;
class KesaPagePlayback;
class Local;
class Music;
class MusicPlaybackFactory;
class MusicSelectionCubit;

// The commands of the music pipeline. (The soundboard model has a MusicSelection of its own, the
// music chosen per situation; hence the namespace.)
namespace music_commands {

// Destroys the music entry's current playback once the engine reports it stopped; not awaited by
// whoever selected it, however long the transition to the next music takes.
QCoro::Task<void> destroyWhenStopped(std::shared_ptr<Music> music);

// Plays a music for a location and situation on a fresh music entry: loads the entry and its page
// on demand, makes a playback and selects it adaptively, so that the engine moves over from the
// music that played before. Mood and intensity are those of the moment the command was made.
class MusicSelection : public ICommand {
public:
    static constexpr const char* kTypeName = "MusicSelection";

    using LoadMusic = std::function<QCoro::Task<std::shared_ptr<Music>>(QString)>;
    using LoadPages = std::function<QCoro::Task<QList<std::shared_ptr<KesaPage>>>(QList<KesaPageLocation>)>;
    using LocalMapping = std::function<void(int, std::shared_ptr<KesaPagePlayback>)>;
    using SituationMapping = std::function<void(const Situation&, std::shared_ptr<KesaPagePlayback>)>;

    MusicSelection(QString musicAliasProductionCode, int mood, double intensity, Formula targetFormula,
        std::shared_ptr<Local> location, Situation situation,
        QPointer<MusicSelectionCubit> musicSelectionCubit, LoadMusic loadMusic, LocalMapping localMapping,
        SituationMapping situationMapping, std::shared_ptr<MusicPlaybackFactory> playbackFactory,
        LoadPages loadPages);

    QCoro::Task<void> execute() override;
    // Ends the selected music at once and completes when the engine reported it stopped. A
    // command that selected nothing yet only remembers that it was cancelled.
    QCoro::Task<void> cancel();
    // Lets go of the command without ending its music, which its owner fades out instead; a
    // selection still under way makes no playback and selects nothing.
    void abandon()
    {
        m_isCanceled = true;
        m_isAbandoned = true;
    }

    const QString& musicAliasProductionCode() const { return m_musicAliasProductionCode; }
    // Null until the selection was made.
    const std::shared_ptr<Music>& selectedMusic() const { return m_selectedMusic; }
    bool isCanceled() const { return m_isCanceled; }

    virtual QString typeName() const = 0;

protected:
    virtual bool adaptive() const = 0;
    // Whether the prepared entry (null when none could be prepared) must not be selected, with
    // the debug text that says why.
    virtual bool skipSelection(const std::shared_ptr<Music>& music) const = 0;
    virtual QString skipText() const = 0;

private:
    QCoro::Task<std::shared_ptr<Music>> prepareMusic();
    void selectMusic(const std::shared_ptr<Music>& music);

    QString m_musicAliasProductionCode;
    int m_mood;
    double m_intensity;
    Formula m_targetFormula;
    std::shared_ptr<Local> m_location;
    Situation m_situation;
    QPointer<MusicSelectionCubit> m_musicSelectionCubit;
    LoadMusic m_loadMusic;
    LocalMapping m_localMapping;
    SituationMapping m_situationMapping;
    std::shared_ptr<MusicPlaybackFactory> m_playbackFactory;
    LoadPages m_loadPages;
    std::shared_ptr<Music> m_selectedMusic;
    bool m_isCanceled = false;
    bool m_isAbandoned = false;
};

// The music of a situation, selected without the engine's adaptive transition.
class SelectSituationMusic : public MusicSelection {
public:
    static constexpr const char* kTypeName = "SelectSituationMusic";
    using MusicSelection::MusicSelection;

    QString typeName() const override { return QString::fromLatin1(kTypeName); }

protected:
    bool adaptive() const override { return false; }
    bool skipSelection(const std::shared_ptr<Music>& music) const override { return !music; }
    QString skipText() const override { return QStringLiteral("music == null"); }
};

// Win or lose music, selected with the adaptive transition; not selected once cancelled.
class SelectCombatMusic : public MusicSelection {
public:
    static constexpr const char* kTypeName = "SelectCombatMusic";
    using MusicSelection::MusicSelection;

    QString typeName() const override { return QString::fromLatin1(kTypeName); }

protected:
    bool adaptive() const override { return true; }
    bool skipSelection(const std::shared_ptr<Music>& music) const override { return !music || isCanceled(); }
    QString skipText() const override { return QStringLiteral("music == null || _isCanceled"); }
};

} // namespace music_commands

} // namespace sonorell
