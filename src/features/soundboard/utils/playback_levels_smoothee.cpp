#include "features/soundboard/utils/playback_levels_smoothee.h"

#include "engine_binding/playback/kesa_page_playback.h"

#include <algorithm>

namespace sonorell {

namespace {

void copyCommonIndexes(const QList<double>& from, QList<double>& to)
{
    const auto count = std::min(from.size(), to.size());
    std::copy_n(from.cbegin(), count, to.begin());
}

} // namespace

PlaybackLevelsSmoothee::PlaybackLevelsSmoothee(
    std::shared_ptr<KesaPagePlayback> playback, QList<double> startLevels, QList<double> targetLevels)
    : m_playback(std::move(playback))
    , m_startLevels(std::move(startLevels))
    , m_targetLevels(std::move(targetLevels))
    , m_current(m_startLevels)
{
}

void PlaybackLevelsSmoothee::reset(const QList<double>& targetLevels)
{
    copyCommonIndexes(m_current, m_startLevels);
    copyCommonIndexes(targetLevels, m_targetLevels);
}

void PlaybackLevelsSmoothee::apply(double t)
{
    if (!m_playback->isValid()) {
        return;
    }
    // A target list shorter than the start levels leaves the remaining layers where they are.
    const auto count = std::min(m_current.size(), m_targetLevels.size());
    for (qsizetype i = 0; i < count; ++i) {
        // A slot without a layer is -1.0 at both ends and so written as -1.0.
        const double level = m_startLevels[i] + (m_targetLevels[i] - m_startLevels[i]) * t;
        m_playback->setLayerVolume(static_cast<std::uint32_t>(i), level);
        m_current[i] = level;
    }
}

} // namespace sonorell
