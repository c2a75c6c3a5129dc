/*
 * Builds the looks of the soundboard's sliders, the font their texts use and the row of labels
 * beneath them. Both themes start from one base, so a change to the base reaches them both. The
 * label row keeps its marks as flags parallel to its labels, and a single pass derives each
 * label's font and colour from its flag, the row's look, the palette switch and the window size.
 * That pass runs at construction, on show, when a mark changes and from the window size watch.
 */
#include "features/soundboard/view/slider_style.h"

#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/widgets/responsive_builder.h"
#include "common/widgets/window_size_watch.h"
#include "common/widgets/slider/gradient_slider_track_shape.h"
#include "common/widgets/slider/groove_slider_tick_mark_shape.h"
#include "common/widgets/slider/round_slider_thump_shape.h"
#include "common/widgets/slider/sr_slider.h"
#include "utils/responsive/responsive.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace sonorell {

namespace {

constexpr double kThumbRadius = 10;

SliderTheme baseTheme()
{
    SliderTheme theme;
    theme.inactiveTrackColor = MainColors::dark;
    theme.thumbShape = std::make_shared<RoundSliderThumpShape>(kThumbRadius);
    return theme;
}

} // namespace

SliderTheme soundboardSliderTheme()
{
    SliderTheme theme = baseTheme();
    theme.trackShape = std::make_shared<GradientSliderTrackShape>(true);
    return theme;
}

SliderTheme moodSliderTheme()
{
    SliderTheme theme = baseTheme();
    theme.activeTrackColor = Qt::transparent;
    theme.trackShape = std::make_shared<GradientSliderTrackShape>(false, true);
    theme.tickMarkShape = std::make_shared<GrooveSliderTickMarkShape>();
    return theme;
}

SRSlider* makeSoundboardSlider(const char* key, QWidget* parent)
{
    auto* slider = new SRSlider(parent);
    slider->setObjectName(QString::fromUtf8(key));
    slider->setTheme(soundboardSliderTheme());
    slider->setRange(0, 1);
    return slider;
}

double responsiveFontSize(const QWidget* context)
{
    return Responsive::calculateFontSize(ResponsiveBuilder::windowSize(context));
}

QFont soundboardFont(double size, QFont::Weight weight)
{
    QFont font(QString::fromUtf8(Responsive::kFontFamily));
    // Qt takes only pixel sizes above zero, so the rounded size is held at 1 or more: 13.6 gives
    // 14, while 0.3 rounds to 0 and becomes 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(weight);
    return font;
}

SliderLabelsRow::SliderLabelsRow(const QStringList& texts, SliderLabelLook look, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto* label = new QLabel(texts[i], this);
        m_labels << label;
        // Stretches go only between labels, so three labels get two: the first sits at the left
        // end, the last at the right, and a lone label stays left.
        if (i > 0) {
            row->addStretch(1);
        }
        row->addWidget(label);
    }
    m_marked = QList<bool>(m_labels.size(), false);
    restyle();
    // The labels' font follows the window's height, which may change while the row's width stays.
    new WindowSizeWatch(this, [this] { restyle(); });
}

void SliderLabelsRow::setMarked(const QList<bool>& marked)
{
    // Brought to one flag per label before the comparison, so that lists meaning the same compare
    // equal. With three labels, {true} becomes {true, false, false}, and a fourth flag would be
    // cut off.
    QList<bool> next = marked.mid(0, m_labels.size());
    while (next.size() < m_labels.size()) {
        next << false;
    }
    if (next == m_marked) {
        return;
    }
    m_marked = next;
    restyle();
}

void SliderLabelsRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    restyle();
}

void SliderLabelsRow::restyle()
{
    const bool legacy = appSwitches().useOldColorPalette;
    const double size = responsiveFontSize(this);
    for (qsizetype i = 0; i < m_labels.size(); ++i) {
        const bool marked = m_marked.value(i);
        // Bold exists only for the emphasis look outside the legacy palette; there, marked and
        // unmarked labels share the lighter colour and differ by weight alone. Under the legacy
        // palette the colour below tells them apart instead.
        const bool bold = m_look == SliderLabelLook::emphasis && !legacy && marked;
        const QFont font = soundboardFont(size, bold ? QFont::Bold : QFont::Normal);
        const bool dim = !marked && (m_look == SliderLabelLook::volume || legacy);
        QPalette palette = m_labels[i]->palette();
        palette.setColor(QPalette::WindowText, dim ? MainColors::light1 : MainColors::ultraLight);
        m_labels[i]->setFont(font);
        m_labels[i]->setPalette(palette);
    }
}

} // namespace sonorell
