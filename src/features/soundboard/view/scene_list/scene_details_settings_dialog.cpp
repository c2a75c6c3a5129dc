/*
 * A settings dialog that writes straight to a shared settings object, with no separate apply step.
 * Check boxes and the blur slider call its setters; its changed signal brings control back to
 * refresh, which copies the whole state into the widgets. The check boxes are tied to their values
 * by position, so the order in which the constructor adds the rows and the order of the array in
 * refresh must agree. The check box class draws its own box and text.
 */
#include "features/soundboard/view/scene_list/scene_details_settings_dialog.h"

#include "common/constants/main_colors.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/slider/sr_slider.h"
#include "common/widgets/theme/app_theme.h"
#include "features/soundboard/services/scene_details_config.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace sonorell {

namespace {

// The slider moves in tenths.
constexpr int kSliderSteps = 10;

QFont labelFont()
{
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(12);
    return font;
}

// The transparent background lets the dialog's surface show behind the text.
QString textStyle()
{
    return QStringLiteral("color: %1; background: transparent;").arg(MainColors::light3.name());
}

// A row whose box shows both states: outlined when off, filled with a tick when on.
class SettingsCheckBox : public QCheckBox {
public:
    static constexpr int kBox = 12;
    static constexpr int kGap = 8;

    explicit SettingsCheckBox(const QString& text)
        : QCheckBox(text)
    {
        setFont(labelFont());
    }

    // Box, gap, text and one spare pixel: a text 80 wide gives 12 + 8 + 80 + 1 = 101. The height
    // leaves 4 pixels around the taller of box and text, so it is never below 16.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return { kBox + kGap + metrics.horizontalAdvance(text()) + 1,
            std::max(kBox + 4, metrics.height() + 4) };
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The box's square within the row, for pixel checks.
    QRectF boxRect() const { return QRectF(0.5, (height() - kBox) / 2.0 + 0.5, kBox - 1, kBox - 1); }

protected:
    // Makes the full row clickable, including the space to the right of the text.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = boxRect();
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(MainColors::light3);
            // The outlined box is 11 wide from 0.5 to 11.5, and its one-pixel pen widens that to 0
            // to 12. The filled box has no pen, so it is grown by half a pixel on each side to
            // cover the same area.
            painter.drawRoundedRect(box.adjusted(-0.5, -0.5, 0.5, 0.5), 3, 3);
            // The tick's points are fractions of the box: a short stroke down to the right, then a
            // longer one up to the right edge.
            QPainterPath tick(QPointF(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52));
            tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
            tick.lineTo(box.left() + box.width() * 0.80, box.top() + box.height() * 0.30);
            painter.setPen(QPen(MainColors::dark, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick);
        } else {
            painter.setPen(QPen(MainColors::light2, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, 3, 3);
        }
        painter.setPen(MainColors::light3);
        painter.setFont(font());
        painter.drawText(QRectF(kBox + kGap, 0, width() - kBox - kGap, height()),
            Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

} // namespace

// The number always has one decimal and a dot, whatever the locale, because QString::number
// formats in the C locale.
QString SceneDetailsSettingsDialog::blurStrengthText(double sigma)
{
    return QStringLiteral("Blur strength (") + QString::number(sigma, 'f', 1) + QLatin1Char(')');
}

SceneDetailsSettingsDialog::SceneDetailsSettingsDialog(
    std::shared_ptr<SceneDetailsConfig> config, QWidget* parent)
    : PopupDialogLayout(
        new DialogTitle(QString::fromLatin1(kTitle), QString::fromLatin1(kCloseButtonKey), true), {},
        kDefaultMargins, parent)
    , m_config(std::move(config))
{
    setObjectName(QStringLiteral("scene_details_settings_dialog"));
    SceneDetailsConfig* settings = m_config.get();
    using Setter = void (SceneDetailsConfig::*)(bool);
    // Appends a row and links it to one setter. The position in m_boxes is the index refresh uses,
    // so a new row needs its getter at the same place in the array there.
    const auto addRow = [this, settings](const QString& text, Setter setter) {
        auto* box = new SettingsCheckBox(text);
        connect(box, &QCheckBox::toggled, this, [settings, setter](bool on) { (settings->*setter)(on); });
        m_boxes << box;
        addChild(box);
    };
    addChild(dialogGap(0, 12));
    addRow(QStringLiteral("Creation Date"), &SceneDetailsConfig::setShowDateTime);
    addRow(QStringLiteral("Triangle"), &SceneDetailsConfig::setShowTriangle);
    addRow(QStringLiteral("Location"), &SceneDetailsConfig::setShowLocation);
    addRow(QStringLiteral("Situation"), &SceneDetailsConfig::setShowSituation);
    addRow(QStringLiteral("Mood"), &SceneDetailsConfig::setShowMood);
    addRow(QStringLiteral("Location Intensity"), &SceneDetailsConfig::setShowIntensity);
    addRow(QStringLiteral("Globals Intensity"), &SceneDetailsConfig::setShowGlobalsIntensity);
    addRow(QStringLiteral("Globals"), &SceneDetailsConfig::setShowGlobals);
    // The divider is not put into m_boxes and so does not shift the index of the blur row after
    // it.
    auto* divider = new QFrame();
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(MainColors::middle2.name()));
    addChild(divider);
    addRow(QStringLiteral("Blur background (when transparent)"), &SceneDetailsConfig::setBlurEnabled);

    m_strengthRow = new QWidget();
    auto* row = new QHBoxLayout(m_strengthRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_strengthLabel = new QLabel();
    m_strengthLabel->setObjectName(QStringLiteral("blur_strength_label"));
    m_strengthLabel->setFont(labelFont());
    m_strengthLabel->setStyleSheet(textStyle());
    // The program's own slider, in tenths; its value label shows the strength while dragging.
    m_strength = new SRSlider();
    m_strength->setObjectName(QStringLiteral("blur_strength_slider"));
    m_strength->setRange(0, SceneDetailsConfig::kMaxBlurSigma);
    // One division per tenth: a maximum of 20 would give 200 divisions.
    m_strength->setDivisions(static_cast<int>(SceneDetailsConfig::kMaxBlurSigma) * kSliderSteps);
    m_strength->setMinimumWidth(120);
    row->addWidget(m_strengthLabel);
    row->addWidget(m_strength, 1);
    // Snaps to a whole tenth before storing: 2.96 becomes 29.6, rounds to 30 and is stored as 3.0.
    m_strength->setOnChanged([settings](double value) {
        settings->setBlurSigma(std::round(value * kSliderSteps) / kSliderSteps);
    });
    addChild(m_strengthRow);
    addChild(dialogGap(0, 17));

    connect(settings, &SceneDetailsConfig::changed, this, &SceneDetailsSettingsDialog::refresh);
    refresh();
}

void SceneDetailsSettingsDialog::refresh()
{
    const SceneDetailsConfig& config = *m_config;
    // Same order as the addRow calls, one value for each of the nine rows.
    const bool values[] = { config.showDateTime(), config.showTriangle(), config.showLocation(),
        config.showSituation(), config.showMood(), config.showIntensity(), config.showGlobalsIntensity(),
        config.showGlobals(), config.blurEnabled() };
    for (int i = 0; i < m_boxes.size(); ++i) {
        // Without the blocker, setChecked would emit toggled and call the setter again in the
        // middle of a refresh.
        const QSignalBlocker quiet(m_boxes.at(i));
        m_boxes.at(i)->setChecked(values[i]);
    }
    // The strength has no meaning while the blur is off, so its row is hidden then.
    m_strengthRow->setVisible(config.blurEnabled());
    m_strengthLabel->setText(blurStrengthText(config.blurSigma()));
    m_strength->setLabel(QString::number(config.blurSigma(), 'f', 1));
    m_strength->setValue(config.blurSigma());
    // Showing or hiding the row changes the size the dialog needs, so the surrounding layout is
    // told to ask again.
    updateGeometry();
}

} // namespace sonorell
