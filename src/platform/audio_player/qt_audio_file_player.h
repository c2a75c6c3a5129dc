#pragma once

#include "platform/audio_player/i_audio_file_player.h"
#include "utils/bloc/completion.h"

#include <QMetaObject>

#include <memory>
#include <optional>

class QAudioOutput;
class QMediaPlayer;

namespace sonorell {

class AudioFilePlayerStates : public StateHolder<AudioFilePlayerState> {
public:
    AudioFilePlayerStates()
        : StateHolder<AudioFilePlayerState>("AudioFilePlayerStates", AudioFilePlayerState::stopped)
    {
    }
    void add(AudioFilePlayerState state) { publish(state); }
};

// The audio-file player on Qt Multimedia, into the system's default audio output.
class QtAudioFilePlayer : public IAudioFilePlayer {
public:
    static constexpr const char* kTypeName = "QtAudioFilePlayer";

    QtAudioFilePlayer();
    ~QtAudioFilePlayer() override;

    QCoro::Task<void> play(QString filePath, double volume) override;
    void stop() override;
    void dispose() override;
    const StateHolder<AudioFilePlayerState>& states() const override { return m_states; }

    // The output volume last set, 0 to 1.
    double volume() const;

private:
    // One play call waiting for the player to start or to fail.
    struct Attempt {
        Completion done;
        std::optional<QString> error;
    };

    void requireUsable(const char* verb) const;
    void settle(std::optional<QString> error);

    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<QAudioOutput> m_output;
    std::shared_ptr<Attempt> m_attempt;
    AudioFilePlayerStates m_states;
    QMetaObject::Connection m_stateConnection;
    QMetaObject::Connection m_errorConnection;
    QMetaObject::Connection m_statusConnection;
};

} // namespace sonorell
