#pragma once

// The board of the running program as a person plays it: its situations and the combat switch,
// and what the engine stand-in's trace says of the playbacks that sound.

#include "app_program_walk.h"

#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/blocs/switch_cubit.h"
#include "common/entities/music.h"
#include "common/widgets/buttons/tween_button.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "features/soundboard/blocs/music_selection_cubit.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/soundboard_body_holders.h"
#include "features/soundboard/view/soundboard_body.h"
#include "features/soundboard/view/soundboard_control_panel_container_view.h"
#include "features/soundboard/view/soundboard_situation_button.h"
#include "support/engine_sim.h"
#include "support/qt_printers.h"

#include <QMap>
#include <QRegularExpression>

namespace sonorell::tests {

// "Playback <handle> of page '<page>' on stack <stack> started|started again|stopped|stopped
// (destroyed)", as the stand-in traces each end of a playback's sounding.
inline const QRegularExpression& playbackTraceLine()
{
    static const QRegularExpression line(
        QStringLiteral("Playback (\\d+) of page '([^']+)' on stack \\d+ (started|stopped)"));
    return line;
}

// The playbacks that sound at the end of the lines, by handle, with their pages.
inline QMap<QString, QString> soundingPlaybacks(const QStringList& lines)
{
    QMap<QString, QString> sounding;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = playbackTraceLine().match(line);
        if (!match.hasMatch()) {
            continue;
        }
        if (match.captured(3) == QLatin1String("started")) {
            sounding.insert(match.captured(1), match.captured(2));
        } else {
            sounding.remove(match.captured(1));
        }
    }
    return sounding;
}

// The lines that cut what sounded: a stop of one of the `sounding` playbacks, a new start of one
// of their pages, a project taken out of the engine.
inline QStringList cutsOf(const QMap<QString, QString>& sounding, const QStringList& lines)
{
    static const QRegularExpression removed(QStringLiteral("Project '.*' removed"));
    QStringList cut;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = playbackTraceLine().match(line);
        const bool stopsOne = match.hasMatch() && match.captured(3) == QLatin1String("stopped")
            && sounding.contains(match.captured(1));
        const bool restartsOne = match.hasMatch() && match.captured(3) == QLatin1String("started")
            && sounding.values().contains(match.captured(2));
        if (stopsOne || restartsOne || removed.match(line).hasMatch()) {
            cut << line;
        }
    }
    return cut;
}

// Whether the stand-in itself reports the playback as playing.
inline bool soundsOnTheEngine(const std::shared_ptr<KesaPagePlayback>& playback)
{
    return playback
        && KESASIM(kesasim_playback_state)(playback->handle())
        == static_cast<int>(KesaPlaybackState::playing);
}

class BoardWalk : public AppProgramWalk {
protected:
    static const SoundboardBodyHolders& holders()
    {
        const QList<SoundboardBody*> bodies = shownWidgets<SoundboardBody>();
        EXPECT_EQ(bodies.size(), 1);
        return *bodies.front()->holders();
    }

    // The music the transport holds for the current situation.
    static std::shared_ptr<Music> situationMusic()
    {
        return holders().musicSelection().state().musicForSituation(*holders().situation().state());
    }

    static QString codeOf(const std::shared_ptr<Music>& music)
    {
        return music ? music->alias().aliasModel().aliasProductionCode() : QString();
    }

    // The half of the combat switch lit: 0 win, 1 lose, -1 none.
    static int shownSwitch()
    {
        const QList<SoundboardControlPanelContainerView*> panels
            = shownWidgets<SoundboardControlPanelContainerView>();
        EXPECT_EQ(panels.size(), 1);
        return panels.isEmpty() ? -1 : panels.first()->combatSwitch().state();
    }

    // The situation's button on the wheel tapped ("relaxed", "mystical", "combat"), until the
    // board is in that situation.
    void enterSituation(const QString& id)
    {
        for (SoundboardSituationButton* button : shownWidgets<SoundboardSituationButton>()) {
            if (button->situation() && button->situation()->id() == id) {
                tapSector(button);
            }
        }
        ASSERT_TRUE(runUntil([&id] { return holders().situation().state()->id() == id; }))
            << holders().situation().state()->id().toStdString();
    }

    void enterCombat() { enterSituation(QStringLiteral("combat")); }

    // In the combat situation, the win or lose half of the combat switch on the board tapped,
    // until the stand-in plays the music of that kind for the combat: the preset's special.
    void playCombatMusic(bool win, const char* code)
    {
        // The switch slides in on the page in front; the other page's lies outside the window.
        TweenButton* combatSwitch = nullptr;
        ASSERT_TRUE(runUntil([&combatSwitch] {
            for (TweenButton* shown : shownWidgets<TweenButton>()) {
                if (!shown->visibleRegion().isEmpty() && shown->size() == shown->sizeHint()) {
                    combatSwitch = shown;
                }
            }
            return combatSwitch != nullptr;
        })) << "no combat switch shown";
        tap(win ? combatSwitch->winHalf() : combatSwitch->loseHalf());
        ASSERT_TRUE(runUntil([code] {
            const std::shared_ptr<Music> music = situationMusic();
            return codeOf(music) == QLatin1String(code) && soundsOnTheEngine(music->playback());
        })) << code
            << ", the switch on " << shownSwitch();
        EXPECT_EQ(shownSwitch(), win ? 0 : 1);
        const auto* selected
            = std::get_if<SelectionManagerSelectedState>(&harness().get<SelectionManagerBloc>()->state());
        ASSERT_NE(selected, nullptr);
        const SpecialConfigRef special = win ? selected->preset.winCombat() : selected->preset.loseCombat();
        ASSERT_TRUE(special);
        EXPECT_EQ(special->aliasProductionCode(), QLatin1String(code));
    }
};

} // namespace sonorell::tests
