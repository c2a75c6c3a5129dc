#include "features/soundboard/view/scene_list/scene_details_settings_dialog.h"

#include "common/constants/main_colors.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/theme/app_theme.h"
#include "features/soundboard/services/scene_details_config.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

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

QString textStyle()
{
    return QStringLiteral("color: %1; background: transparent;").arg(MainColors::light3.name());
}

// A box that shows both states: outlined when off, filled when on.
QString checkBoxStyle()
{
    return QStringLiteral("QCheckBox { ") + textStyle()
        + QStringLiteral(" } QCheckBox::indicator { width: 12px; height: 12px; border: 1px solid %1;"
                         " border-radius: 3px; background: transparent; }"
                         " QCheckBox::indicator:checked { background: %2; }")
              .arg(MainColors::light2.name(), MainColors::light3.name());
}

} // namespace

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
    const auto addRow = [this, settings](const QString& text, Setter setter) {
        auto* box = new QCheckBox(text);
        box->setFont(labelFont());
        box->setStyleSheet(checkBoxStyle());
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
    m_strength = new QSlider(Qt::Horizontal);
    m_strength->setObjectName(QStringLiteral("blur_strength_slider"));
    m_strength->setRange(0, static_cast<int>(SceneDetailsConfig::kMaxBlurSigma) * kSliderSteps);
    m_strengthValue = new QLabel();
    m_strengthValue->setFont(labelFont());
    m_strengthValue->setStyleSheet(textStyle());
    row->addWidget(m_strengthLabel);
    row->addWidget(m_strength, 1);
    row->addWidget(m_strengthValue);
    connect(m_strength, &QSlider::valueChanged, this,
        [settings](int value) { settings->setBlurSigma(value / static_cast<double>(kSliderSteps)); });
    addChild(m_strengthRow);
    addChild(dialogGap(0, 17));

    connect(settings, &SceneDetailsConfig::changed, this, &SceneDetailsSettingsDialog::refresh);
    refresh();
}

void SceneDetailsSettingsDialog::refresh()
{
    const SceneDetailsConfig& config = *m_config;
    const bool values[] = { config.showDateTime(), config.showTriangle(), config.showLocation(),
        config.showSituation(), config.showMood(), config.showIntensity(), config.showGlobalsIntensity(),
        config.showGlobals(), config.blurEnabled() };
    for (int i = 0; i < m_boxes.size(); ++i) {
        const QSignalBlocker quiet(m_boxes.at(i));
        m_boxes.at(i)->setChecked(values[i]);
    }
    m_strengthRow->setVisible(config.blurEnabled());
    m_strengthLabel->setText(blurStrengthText(config.blurSigma()));
    m_strengthValue->setText(QString::number(config.blurSigma(), 'f', 1));
    const QSignalBlocker quiet(m_strength);
    m_strength->setValue(static_cast<int>(std::lround(config.blurSigma() * kSliderSteps)));
    updateGeometry();
}

} // namespace sonorell
