#pragma once

#include "common/entities/music.h"
#include "common/entities/preset.h"
#include "utils/bloc/bloc.h"

#include <QString>

#include <memory>
#include <variant>

namespace sonorell {

// The soundboard's preset and the music now selected for the current situation.
class MusicInfoDisplayChanged {
public:
    static constexpr const char* kTypeName = "MusicInfoDisplayChanged";
    MusicInfoDisplayChanged(Preset preset, std::shared_ptr<const Music> music)
        : preset(std::move(preset))
        , music(std::move(music))
    {
    }
    Preset preset;
    std::shared_ptr<const Music> music;
};

class MusicInfoDisplayStopped {
public:
    static constexpr const char* kTypeName = "MusicInfoDisplayStopped";
};

using MusicInfoDisplayEvent = std::variant<MusicInfoDisplayChanged, MusicInfoDisplayStopped>;

// Nothing shown.
class MusicInfoDisplayEmptyState {
public:
    static constexpr const char* kTypeName = "MusicInfoDisplayEmptyState";
};

class MusicInfoDisplayPlayingState {
public:
    static constexpr const char* kTypeName = "MusicInfoDisplayPlayingState";
    QString text;
};

using MusicInfoDisplayState = std::variant<MusicInfoDisplayEmptyState, MusicInfoDisplayPlayingState>;

// Produces the "Now Playing" line of the transport bar.
class MusicInfoDisplayBloc : public Bloc<MusicInfoDisplayEvent, MusicInfoDisplayState> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "MusicInfoDisplayBloc";

    explicit MusicInfoDisplayBloc(QObject* parent = nullptr);

    // "Now Playing: <comment, else name> - Preset: <preset's display name>"
    static QString titleLine(const Preset& preset, const Music& music);

private:
    QCoro::Task<void> onChanged(const MusicInfoDisplayChanged& event, Emit& emit);
    QCoro::Task<void> onStopped(const MusicInfoDisplayStopped& event, Emit& emit);
};

} // namespace sonorell
