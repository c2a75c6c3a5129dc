#pragma once

#include "engine_binding/model/kesa_playback_state.h"

#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <optional>

namespace sonorell {

class KesaPlaybackStack;

// The engine's report on loading or removing a project; `error` only when it failed.
struct KesaPlaybackStackLoadProjectResult {
    KesaPlaybackStack* const stack;
    const QString id;
    const QUuid uuid;
    const QString path;
    const bool loaded;
    const bool success;
    const std::optional<QString> error;

    QString toString() const;
};

// The engine's report on loading or removing one page; `error` only when it failed.
struct KesaPlaybackStackLoadPageResult {
    KesaPlaybackStack* const stack;
    const QUuid uuid;
    const bool loaded;
    const bool success;
    const std::optional<QString> error;

    QString toString() const;
};

// A playback's new state as the engine reports it.
struct KesaPlaybackStackPlaybackState {
    const QUuid uuid;
    const qint64 playback;
    const bool selected;
    const KesaPlaybackState state;

    // "KesaPlaybackStackPlaybackState uuid:{…}, playback:{…}, selected:{…}, state:{…}"
    QString toString() const;
};

} // namespace sonorell
