#pragma once

#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "utils/instance_cache/app_scope.h"

#include <memory>

#include <qcoro/qcorotask.h>

class QLabel;
class QVBoxLayout;

namespace sonorell {

class MainVolumeControlsView;
class UnionLine;
class VolumeControlTriangleView;
class VolumeControlTriangleViewButtonCubit;
class VolumeControlsBloc;

// The "Volume Control" dialog in the pop-up frame: the mixer triangle of music, locations and
// globals over the main volume slider. Its indicator holder lives as long as the dialog.
class VolumeMixerScreen : public PopupDialogLayout {
    Q_OBJECT

public:
    static constexpr const char* kTitle = "Volume Control";
    static constexpr const char* kCloseButtonKey = "exit_volume_mixer_button_key";
    // Room left and right of the content inside the dialog: the frame's own margins.
    static constexpr int kContentMargin = PopupDialogLayout::kDefaultMargins.left();

    // The scope must hold the board's VolumeControlsBloc and RecoverService.
    explicit VolumeMixerScreen(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);
    ~VolumeMixerScreen() override;

    // Opens the mixer over the window of `over` and waits until it is closed.
    static QCoro::Task<void> open(QWidget* over, std::shared_ptr<const AppScope> scope);

    // The triangle view's width for the content width and the screen height: the triangle is at
    // most 45 % of the screen high.
    static double triangleSizeFor(double contentWidth, double screenHeight);

    VolumeControlTriangleView* triangleView() const { return m_triangle; }
    MainVolumeControlsView* mainVolume() const { return m_mainVolume; }
    UnionLine* unionLine() const { return m_unionLine; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The dialog is as wide as its window; kUnplacedWidth before it has one.
    static constexpr int kUnplacedWidth = 600;
    int dialogWidth() const;
    void onMixerChanged(double music, double local, double global);
    void fitContent(int dialogWidth);

    std::shared_ptr<AppScope> m_scope;
    std::shared_ptr<VolumeControlTriangleViewButtonCubit> m_position;
    std::shared_ptr<VolumeControlsBloc> m_volumes;
    QVBoxLayout* m_content;
    VolumeControlTriangleView* m_triangle;
    QWidget* m_cornerRow;
    UnionLine* m_unionLine = nullptr;
    MainVolumeControlsView* m_mainVolume;
    double m_contentWidth = -1;
};

} // namespace sonorell
