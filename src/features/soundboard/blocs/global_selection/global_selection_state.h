#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace sonorell {

class Global;
class KesaPagePlayback;

// The switched-on global ambiences, oldest first, and what this holder started for them.
class GlobalSelectionState {
public:
    static constexpr const char* kTypeName = "GlobalSelectionState";
    static constexpr int kMaximumGlobals = 16;

    static GlobalSelectionState initial(double intensity);

    const QList<std::shared_ptr<Global>>& selectedGlobals() const { return m_selectedGlobals; }
    const QList<std::shared_ptr<KesaPagePlayback>>& playingPlaybacks() const { return m_playingPlaybacks; }
    bool isPlaying() const { return m_isPlaying; }
    double intensity() const { return m_intensity; }

    bool isSelected(const std::shared_ptr<Global>& global) const;
    // A full selection drops its oldest global first.
    GlobalSelectionState withGlobal(std::shared_ptr<Global> global) const;
    GlobalSelectionState withoutGlobal(const std::shared_ptr<Global>& global) const;
    // Keeps the first kMaximumGlobals entries.
    GlobalSelectionState withGlobals(const QList<std::shared_ptr<Global>>& globals) const;
    GlobalSelectionState withIntensity(double intensity) const;
    GlobalSelectionState withPlayingState(bool playing) const;
    GlobalSelectionState withPlayback(std::shared_ptr<KesaPagePlayback> playback) const;
    GlobalSelectionState withoutPlayback(const std::shared_ptr<KesaPagePlayback>& playback) const;

    // "GlobalSelectionState, selectedGlobals:" and ", <alias name>" for each global.
    QString toString() const;

private:
    GlobalSelectionState() = default;

    QList<std::shared_ptr<Global>> m_selectedGlobals;
    QList<std::shared_ptr<KesaPagePlayback>> m_playingPlaybacks;
    bool m_isPlaying = false;
    double m_intensity = 0.0;
};

} // namespace sonorell
