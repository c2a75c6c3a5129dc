#pragma once

#include "utils/instance_cache/app_scope.h"

#include <QWidget>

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

// The "Volume Control" dialog: the mixer triangle of music, locations and globals over the main
// volume slider. Its indicator holder lives as long as the dialog.
class VolumeMixerScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kTitle = "Volume Control";
    static constexpr const char* kCloseButtonKey = "exit_volume_mixer_button_key";
    // Room left and right of the content inside the dialog.
    static constexpr int kContentMargin = 40;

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

    // The dialog is at most kMaxWidth wide and keeps 40 on each side of the window free.
    static constexpr int kMaxWidth = 600;
    int dialogWidth() const;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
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
