#pragma once

#include <QList>

#include <memory>

namespace sonorell {

class KesaPagePlayback;

// One page playback's layer levels on their way from start to target levels. Level lists hold one
// slot per engine layer index, -1.0 where no layer uses the index.
class PlaybackLevelsSmoothee {
public:
    PlaybackLevelsSmoothee(
        std::shared_ptr<KesaPagePlayback> playback, QList<double> startLevels, QList<double> targetLevels);

    // Starts again from the levels written last towards new targets. Only the indexes that both the
    // new and the present targets have are taken: a list for another page may be longer.
    void reset(const QList<double>& targetLevels);
    // Writes the levels at progress t (0 to 1) to the playback's channel strip without a fade;
    // nothing once the playback is invalid.
    void apply(double t);

    const std::shared_ptr<KesaPagePlayback>& playback() const { return m_playback; }

private:
    std::shared_ptr<KesaPagePlayback> m_playback;
    QList<double> m_startLevels;
    QList<double> m_targetLevels;
    QList<double> m_current;
};

} // namespace sonorell
