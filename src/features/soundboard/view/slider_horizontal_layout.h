#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;

namespace sonorell {

class SRSlider;
class SysGestureExclusionBloc;

// A title over a slider and a row of labels under it. The slider's box overlaps both, so the thumb
// is easy to catch, while the thumb itself runs in the space between them. Small windows get the compact
// form: the title and a low box, no labels. After its first frame the layout registers its box once for
// system gesture exclusion.
class SliderHorizontalLayout : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCompactTitleSize = 12;
    static constexpr int kCompactBoxHeight = 36;
    static constexpr int kBoxHeight = 70;
    static constexpr int kLargeBoxHeight = 90;
    static constexpr double kTitleSpacing = 24;

    // Without labels the row holds one empty text. The exclusion holder may be null (nothing is
    // registered then); it must outlive the layout's first frame.
    SliderHorizontalLayout(const QString& title, SRSlider* slider, QWidget* labels, double extraSpacing,
        SysGestureExclusionBloc* exclusion, QWidget* parent = nullptr);

    bool isCompact() const { return m_compact; }
    SRSlider* slider() const { return m_slider; }
    QLabel* titleLabel() const { return m_title; }
    QWidget* labels() const { return m_labels; }
    // The box that carries the slider and whose area is registered.
    QWidget* sliderBox() const { return m_box; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Where the parts of the normal form stand, from the layout's top.
    struct NormalForm {
        int titleTop = 0;
        int labelsTop = 0;
        int boxTop = 0;
        int height = 0;
    };
    NormalForm normalForm() const;
    void relayout();
    void chooseForm();
    void registerExclusion();
    int boxHeight() const;

    QLabel* m_title;
    SRSlider* m_slider;
    QWidget* m_labels;
    QWidget* m_box;
    double m_extraSpacing;
    QPointer<SysGestureExclusionBloc> m_exclusion;
    // The size last handed to the layout above.
    QSize m_announcedHint;
    bool m_compact = false;
};

} // namespace sonorell
