/*
 * Icon buttons that edit one shared settings object and mirror its state. A press only changes the
 * settings; their changed signal then calls refresh, which reads the values back and recolours the
 * icons. The buttons therefore follow changes made elsewhere as well, and the settings remain the
 * single source of truth. The toolbar and the mood filter inside it subscribe separately.
 */
#include "features/soundboard/view/scene_list/mood_filter_widget.h"

#include "common/constants/main_colors.h"
#include "common/widgets/buttons/my_icon_button.h"
#include "common/widgets/icons/app_icons.h"
#include "features/soundboard/services/scene_details_config.h"

#include <QHBoxLayout>
#include <QPainter>

namespace sonorell {

namespace {

constexpr double kGlyphSize = 22;

} // namespace

// The icon has to be initialised before the button that receives it, so m_icon must stay declared
// ahead of m_button in the class.
SceneToggleButton::SceneToggleButton(const QString& key, const QString& glyph, const QString& tooltip,
    std::function<void()> onPressed, QWidget* parent)
    : QWidget(parent)
    , m_icon(IconView::glyph(glyph, MainColors::light1, kGlyphSize))
    , m_button(new MyIconButton(key, m_icon, std::move(onPressed), this))
{
    setToolTip(tooltip);
    m_button->setToolTip(tooltip);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
}

// Changes just the stored flag and the colour and does not call onPressed, so refresh can use it
// without toggling the setting again.
void SceneToggleButton::setOn(bool on)
{
    m_on = on;
    m_icon->setColor(on ? MainColors::light3 : MainColors::light1);
}

MoodFilterWidget::MoodFilterWidget(std::shared_ptr<SceneDetailsConfig> config, QWidget* parent)
    : QWidget(parent)
    , m_config(std::move(config))
{
    setObjectName(QStringLiteral("mood_filter_widget"));
    // The callbacks capture this raw pointer, while m_config shares ownership and keeps the object
    // alive for them. The config argument is already empty here.
    SceneDetailsConfig* settings = m_config.get();
    m_dark = new SceneToggleButton(
        QStringLiteral("scene_filter_dark"), QStringLiteral("dark_mode"),
        QStringLiteral("Toggle filter mood dark"), [settings] { settings->toggleMoodDark(); }, this);
    m_neutral = new SceneToggleButton(
        QStringLiteral("scene_filter_neutral"), QStringLiteral("wb_twilight"),
        QStringLiteral("Toggle filter mood neutral"), [settings] { settings->toggleMoodNeutral(); }, this);
    m_bright = new SceneToggleButton(
        QStringLiteral("scene_filter_bright"), QStringLiteral("wb_sunny"),
        QStringLiteral("Toggle filter mood bright"), [settings] { settings->toggleMoodBright(); }, this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_dark);
    row->addWidget(m_neutral);
    row->addWidget(m_bright);
    connect(settings, &SceneDetailsConfig::changed, this, &MoodFilterWidget::refresh);
    // The signal reports later changes; this call shows the state the settings have now. It needs
    // the three buttons to exist.
    refresh();
}

void MoodFilterWidget::refresh()
{
    m_dark->setOn(m_config->moodDark());
    m_neutral->setOn(m_config->moodNeutral());
    m_bright->setOn(m_config->moodBright());
}

SceneListToolbar::SceneListToolbar(
    std::shared_ptr<SceneDetailsConfig> config, std::function<void()> openSettings, QWidget* parent)
    : QWidget(parent)
    , m_config(std::move(config))
{
    setObjectName(QStringLiteral("scene_list_toolbar"));
    SceneDetailsConfig* settings = m_config.get();
    // A plain icon button, since opening the settings has no on or off state to show; refresh
    // leaves it out.
    m_settings = new MyIconButton(QStringLiteral("scene_settings_button"),
        IconView::glyph(QStringLiteral("settings"), MainColors::light1, kGlyphSize), std::move(openSettings),
        this);
    m_settings->setToolTip(QStringLiteral("Configure scenes list view"));
    m_transparency = new SceneToggleButton(
        QStringLiteral("scene_transparency_button"), QStringLiteral("opacity"),
        QStringLiteral("Toggle visibility of scene view"), [settings] { settings->toggleTransparency(); },
        this);
    // The current value is read at the time of the press, not when the button is built, so the
    // press inverts whatever was set last.
    m_details = new SceneToggleButton(
        QStringLiteral("scene_details_button"), QStringLiteral("visibility"),
        QStringLiteral("Toggle detail scene view"),
        [settings] { settings->setShowDetails(!settings->showDetails()); }, this);
    m_broken = new SceneToggleButton(
        QStringLiteral("scene_broken_button"), QStringLiteral("broken_image"),
        QStringLiteral("Toggle filter scenes with no location assigned"),
        [settings] { settings->setFilterBroken(!settings->filterBroken()); }, this);
    // Works on the same settings object and refreshes itself, which is why the toolbar's refresh
    // does not touch the moods.
    m_moods = new MoodFilterWidget(m_config, this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(0);
    row->addWidget(m_settings);
    row->addWidget(m_transparency);
    row->addWidget(m_details);
    row->addWidget(m_broken);
    row->addWidget(m_moods);
    // Takes up the spare width, keeping the buttons together on the left.
    row->addStretch(1);
    connect(settings, &SceneDetailsConfig::changed, this, &SceneListToolbar::refresh);
    refresh();
}

void SceneListToolbar::refresh()
{
    m_transparency->setOn(m_config->isTransparent());
    m_details->setOn(m_config->showDetails());
    m_broken->setOn(m_config->filterBroken());
}

void SceneListToolbar::paintEvent(QPaintEvent* /*event*/)
{
    QPainter(this).fillRect(rect(), MainColors::dark);
}

} // namespace sonorell
