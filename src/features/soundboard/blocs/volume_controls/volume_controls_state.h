#pragma once

#include <QString>

#include <optional>

namespace sonorell {

// The music, location and global stack volumes after balance and main factor.
struct BalancedVolumes {
    double music = 0.0;
    double local = 0.0;
    double global = 0.0;
};

class VolumeControlsState {
public:
    static constexpr const char* kTypeName = "VolumeControlsState";

    // Without `previousState` it holds the three mixer volumes.
    VolumeControlsState(double musicVolume, double localVolume, double globalVolume, double soundVolume,
        double mainVolume, bool globalsPlaying, std::optional<BalancedVolumes> previousState = std::nullopt);

    // What is not given stays.
    VolumeControlsState copyWith(std::optional<double> musicVolume = std::nullopt,
        std::optional<double> localVolume = std::nullopt, std::optional<double> globalVolume = std::nullopt,
        std::optional<double> soundVolume = std::nullopt, std::optional<double> mainVolume = std::nullopt,
        std::optional<bool> globalsPlaying = std::nullopt,
        std::optional<BalancedVolumes> previousState = std::nullopt) const;

    // "VolumeControlsState m:<m>, l:<l> g:<g> s:<s> mv:<mv>".
    QString toString() const;

    double musicVolume;
    double localVolume;
    double globalVolume;
    double soundVolume;
    double mainVolume;
    bool globalsPlaying;
    BalancedVolumes previousState;
};

} // namespace sonorell
