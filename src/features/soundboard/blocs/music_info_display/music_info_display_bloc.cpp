/*
 * Turns changes of preset and music into the text to display. A change with music emits a playing
 * state holding the finished line; a change without music, or a stop, emits the empty state.
 */
#include "features/soundboard/blocs/music_info_display/music_info_display_bloc.h"

namespace sonorell {

MusicInfoDisplayBloc::MusicInfoDisplayBloc(QObject* parent)
    : Bloc(kTypeName, MusicInfoDisplayEmptyState(), parent)
{
    on<MusicInfoDisplayChanged>(&MusicInfoDisplayBloc::onChanged);
    on<MusicInfoDisplayStopped>(&MusicInfoDisplayBloc::onStopped);
}

QString MusicInfoDisplayBloc::titleLine(const Preset& preset, const Music& music)
{
    const AliasModel& alias = music.alias().aliasModel();
    // A missing comment becomes an empty one, so both cases fall back to the name below. With
    // comment "Calm" and preset "Tavern" the line reads "Now Playing: Calm - Preset: Tavern".
    const QString comment = alias.comment().value_or(QString());
    const QString title = comment.isEmpty() ? alias.name() : comment;
    return QStringLiteral("Now Playing: ") + title + QStringLiteral(" - Preset: ")
        + preset.data().defaultDisplayName();
}

QCoro::Task<void> MusicInfoDisplayBloc::onChanged(const MusicInfoDisplayChanged& event, Emit& emit)
{
    if (event.music) {
        emit(MusicInfoDisplayPlayingState { titleLine(event.preset, *event.music) });
    } else {
        emit(MusicInfoDisplayEmptyState());
    }
    co_return;
}

QCoro::Task<void> MusicInfoDisplayBloc::onStopped(const MusicInfoDisplayStopped& /*event*/, Emit& emit)
{
    emit(MusicInfoDisplayEmptyState());
    co_return;
}

} // namespace sonorell
