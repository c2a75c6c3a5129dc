#pragma once

#include <QImage>
#include <QWidget>

namespace sonorell {

class SRWebViewScreen;

// The banner dialog's full-window content: what lies below, blurred, dimmed with black, and the
// banner web view in the middle of three bands that share the height 10 : 80 : 10.
class BannerDialogContent : public QWidget {
    Q_OBJECT

public:
    static constexpr double kBlurSigma = 2;
    static constexpr double kDimOpacity = 0.3;
    static constexpr int kOuterShare = 10;
    static constexpr int kMiddleShare = 80;

    // `below` is the widget whose look is blurred behind the banner (the window's content).
    BannerDialogContent(SRWebViewScreen* screen, QWidget* below, QWidget* parent = nullptr);

    SRWebViewScreen* screen() const { return m_screen; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SRWebViewScreen* m_screen;
    QImage m_backdrop;
};

} // namespace sonorell
