#pragma once

#include "features/soundboard/blocs/audio_preview/audio_preview_state.h"
#include "features/soundboard/view/track_view_model.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace sonorell {

class AudioPreviewBloc;
class GlyphButton;

// One catalogue row: a preview button (and a deselect button) beside the title and, when asked,
// the description. The preview plays the row's file through the screen's preview holder.
class Track : public QWidget {
    Q_OBJECT

public:
    struct Options {
        std::optional<QString> playPreviewKey {};
        std::optional<QString> deselectKey {};
        TrackViewModel viewModel {};
        bool showDeselect = false;
        std::function<void()> onDeselect {};
        double previewVolume = 0.5;
        bool showDescription = false;
    };

    Track(Options options, AudioPreviewBloc& preview, QWidget* parent = nullptr);

    // The preview plays this row: playing, with the row's file location and cleaned title.
    static bool isPlaying(const AudioPreviewState& state, const TrackViewModel& viewModel);

    const TrackViewModel& viewModel() const { return m_options.viewModel; }
    // Null for an empty slot.
    GlyphButton* previewButton() const { return m_preview; }
    GlyphButton* deselectButton() const { return m_deselect; }

private:
    void onPreviewPressed();
    void showState(const AudioPreviewState& state);

    Options m_options;
    AudioPreviewBloc& m_previewBloc;
    GlyphButton* m_preview = nullptr;
    GlyphButton* m_deselect = nullptr;
};

} // namespace sonorell
