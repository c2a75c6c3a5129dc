#pragma once

#include "features/soundboard/blocs/music_selection.h"
#include "utils/bloc/cubit.h"

namespace sonorell {

// The music chosen for each situation, as the music playback service and its commands publish it.
class MusicSelectionCubit : public Cubit<MusicSelection> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "MusicSelectionCubit";

    explicit MusicSelectionCubit(QObject* parent = nullptr);

    // A selection that arrives after close is only logged: commands that were running then still
    // finish their steps.
    void setMusicSelection(MusicSelection selection);
};

} // namespace sonorell
