/*
 * Starts with an empty selection and passes each new one to emit, unless the cubit is closed, when
 * it logs a warning and drops it.
 */
#include "features/soundboard/blocs/music_selection_cubit.h"

#include "utils/logger/logger.h"

namespace sonorell {

MusicSelectionCubit::MusicSelectionCubit(QObject* parent)
    : Cubit<MusicSelection>(kTypeName, MusicSelection::empty(), parent)
{
}

void MusicSelectionCubit::setMusicSelection(MusicSelection selection)
{
    if (isClosed()) {
        Logger().warning(LogModule::musicSelection, QString::fromUtf8("Tried to emit after close — ignored"));
        return;
    }
    emit(std::move(selection));
}

} // namespace sonorell
