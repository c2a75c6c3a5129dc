/*
 * Shows four settings switches in a modal window and stores each change as it is made. The
 * constructor puts up a progress indicator and starts loadFromStorage(), which passes the stored
 * values to showLoaded() to replace the indicator with the sections. After that a tile runs its
 * setter, which uses show() to keep m_values and the tile equal and saves in a detached task. The
 * Switch value is the shared index into kSections, m_values, m_tiles and the setters, so they must
 * keep one order. Tasks that return to the screen after waiting hold it in a QPointer.
 */
#include "features/drawer/view/settings/settings_screen.h"

#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/utils/app_restart.h"
#include "common/utils/task_utils.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/indicators/circular_progress_indicator.h"
#include "common/widgets/modal/modal_layer.h"
#include "common/widgets/switches/gradient_switch_tile.h"
#include "features/drawer/view/close_app_bar.h"
#include "features/soundboard/services/scene_details_config.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace sonorell {

namespace {

// The texts are read with QString::fromLatin1, so a character outside Latin-1 would not display
// correctly.
struct Section {
    const char* heading;
    const char* title;
    const char* subtitle;
};

// In the order of SettingsScreen::Switch.
constexpr std::array<Section, 4> kSections { {
    { "Appearance", "Use Legacy Colors", "Requires an app restart for all screens to refresh." },
    { "Playback", "Pulsating Play Button",
        "Show the pulsating colored glow around the play button while audio is playing." },
    { "Scenes", "Blur scene list background", "Blur the background in the scene list menu." },
    { "Updates", "Automatic content update check",
        "Check for new or updated content automatically when the app starts. You can always trigger a check "
        "manually from the menu." },
} };

QLabel* heading(const QString& text)
{
    QLabel* label = dialogText(text, 16, QFont::Normal, Qt::AlignLeft | Qt::AlignVCenter);
    label->setObjectName(QStringLiteral("settings_section_heading"));
    setTextColor(label, MainColors::light3);
    return label;
}

} // namespace

// Until the load ends, value() answers from what is set here: the two live switches from
// appSwitches(), and true for the blur and the update check. m_sceneDetails may be null, which
// setSceneBlurEnabled() allows for.
SettingsScreen::SettingsScreen(std::shared_ptr<const AppScope> scope, QWidget* parent)
    : QWidget(parent)
    , m_storage(scope->get<PersistentStorage>())
    , m_sceneDetails(scope->find<SceneDetailsConfig>())
    , m_values { appSwitches().useOldColorPalette, appSwitches().enablePulsatingPlayButton, true, true }
    , m_appBar(new CloseAppBar(QString::fromLatin1(kCloseButtonKey), QStringLiteral("Settings"),
          [this] {
              // The route is looked up at the press because the screen has none yet while it is
              // being constructed.
              if (ModalRoute* route = ModalRoute::of(this)) {
                  route->close();
              }
          }))
    , m_body(new QStackedLayout())
{
    setObjectName(QStringLiteral("settings_screen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_appBar);
    column->addLayout(m_body, 1);

    auto* waiting = new QWidget();
    auto* centre = new QVBoxLayout(waiting);
    centre->addWidget(new CircularProgressIndicator(MainColors::ultraLight), 0, Qt::AlignCenter);
    m_body->addWidget(waiting);

    // Started last: a QCoro task runs at once up to its first real wait, so showLoaded() could be
    // reached from here and needs m_body in place.
    startDetached(loadFromStorage(this, m_storage));
}

SettingsScreen::~SettingsScreen() = default;

// The scope is taken by value so that it lives in the coroutine until the window closes. `context`
// is used only before the wait and may go away during it.
QCoro::Task<void> SettingsScreen::open(QWidget* context, std::shared_ptr<const AppScope> scope)
{
    ModalRouteOptions options;
    options.placement = ModalPlacement::fullWindow;
    auto closed = ModalLayer::of(context)->open(new SettingsScreen(scope), options, scope);
    co_await std::move(closed);
}

// Static, with both arguments held by value: the screen can be deleted during any of the four
// waits, while the storage stays alive until the last one is done. A screen that is gone or closed
// by then is left untouched.
QCoro::Task<void> SettingsScreen::loadFromStorage(
    QPointer<SettingsScreen> screen, std::shared_ptr<PersistentStorage> storage)
{
    std::array<bool, 4> values {};
    values[0] = co_await storage->loadUseOldColorPalette();
    values[1] = co_await storage->loadEnablePulsatingPlayButton();
    values[2] = co_await storage->loadSceneBlurEnabled();
    values[3] = co_await storage->loadAutoContentUpdateCheckEnabled();
    if (!screen || !screen->isShown()) {
        co_return;
    }
    // Of the loaded values only this one is copied to the live switches; the palette flag goes to
    // the tile alone.
    appSwitches().enablePulsatingPlayButton = values[1];
    screen->showLoaded(values);
}

// m_values has to be set before buildSections(), which gives each tile its initial state from it.
// The indicator's page stays in the stack, hidden behind the new one.
void SettingsScreen::showLoaded(const std::array<bool, 4>& values)
{
    m_values = values;
    m_loaded = true;
    QWidget* sections = buildSections();
    m_body->addWidget(sections);
    m_body->setCurrentWidget(sections);
}

// Builds one heading and tile per entry, with the same index everywhere. For i = 2 that is the
// "Scenes" heading, a tile showing m_values[2] and a press that runs setSceneBlurEnabled(). A new
// switch needs an entry in kSections and `actions`, and larger arrays.
QWidget* SettingsScreen::buildSections()
{
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("settings_sections"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 8, 24, 24);
    column->setSpacing(8);
    const std::array<void (SettingsScreen::*)(bool), 4> actions { &SettingsScreen::setUseOldColorPalette,
        &SettingsScreen::setEnablePulsatingPlayButton, &SettingsScreen::setSceneBlurEnabled,
        &SettingsScreen::setAutoContentUpdateCheckEnabled };
    for (size_t i = 0; i < kSections.size(); ++i) {
        if (i > 0) {
            column->addSpacing(16);
        }
        column->addWidget(heading(QString::fromLatin1(kSections[i].heading)));
        m_tiles[i] = new GradientSwitchTile(QString::fromLatin1(kSections[i].title),
            QString::fromLatin1(kSections[i].subtitle), m_values[i],
            [this, action = actions[i]](bool value) { (this->*action)(value); });
        column->addWidget(m_tiles[i]);
    }
    column->addStretch(1);

    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("settings_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of `content` here, and the stack takes the scroll area in
    // showLoaded().
    scroll->setWidget(content);
    // The screen's own dark background shows through; setWidget turned the fill on.
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return scroll;
}

// Changes only what the screen displays; storing and applying are left to the setters. The tile is
// null before the sections are built, and then just the value is kept.
void SettingsScreen::show(Switch which, bool value)
{
    const auto at = static_cast<size_t>(which);
    m_values[at] = value;
    if (m_tiles[at]) {
        m_tiles[at]->setValue(value);
    }
}

void SettingsScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), MainColors::dark);
}

// A screen placed without a modal route counts as shown. One whose route has closed does not, even
// if the widget still exists.
bool SettingsScreen::isShown() const
{
    const ModalRoute* route = ModalRoute::of(this);
    return !route || !route->isClosed();
}

// Switches the palette before asking for the repaint, so that the repaint reads the new colours.
// The restart prompt follows from the detached task.
void SettingsScreen::setUseOldColorPalette(bool value)
{
    show(Switch::useOldColorPalette, value);
    appSwitches().useOldColorPalette = value;
    MainColors::applyPalette(value);
    // The colours redraw at once wherever they are read at paint time.
    if (QWidget* top = window()) {
        top->update();
    }
    startDetached(storeUseOldColorPalette(this, m_storage, value));
}

// The save is awaited before the prompt opens, so a restart chosen there finds the new value
// stored. If the screen closes meanwhile, the value is still saved but no prompt appears.
QCoro::Task<void> SettingsScreen::storeUseOldColorPalette(
    QPointer<SettingsScreen> screen, std::shared_ptr<PersistentStorage> storage, bool value)
{
    co_await storage->saveUseOldColorPalette(value);
    if (!screen || !screen->isShown()) {
        co_return;
    }
    // The cancel callback needs the dialog that shop() has yet to return, so it captures this
    // shared holder, filled in just after. The QPointer inside turns null if the dialog is
    // deleted.
    auto handle = std::make_shared<QPointer<AttentionDialog>>();
    auto* prompt = AttentionDialog::shop(
        QString::fromLatin1(kRestartText),
        [handle] {
            if (*handle) {
                PopupDialogLayout::closeRouteOf(*handle);
            }
        },
        // The prompt says the program needs to restart: "OK" restarts it, not only ends it.
        [] { startDetached(AppRestart::restartApp()); });
    *handle = prompt;
    prompt->setObjectName(QStringLiteral("settings_restart_prompt"));
    auto closed = ModalLayer::of(screen)->open(prompt, PopupDialogLayout::routeOptions());
    co_await std::move(closed);
}

void SettingsScreen::setEnablePulsatingPlayButton(bool value)
{
    show(Switch::enablePulsatingPlayButton, value);
    appSwitches().enablePulsatingPlayButton = value;
    startDetached(m_storage->saveEnablePulsatingPlayButton(value));
}

// Either m_sceneDetails or this method stores the flag, not both. If blurEnabled() is already true
// and `value` is true, setBlurEnabled() is skipped and the flag is saved directly, as it is when
// there is no m_sceneDetails.
void SettingsScreen::setSceneBlurEnabled(bool value)
{
    show(Switch::sceneBlurEnabled, value);
    if (m_sceneDetails && m_sceneDetails->blurEnabled() != value) {
        // Notifies the scene list and stores the flag itself.
        m_sceneDetails->setBlurEnabled(value);
        return;
    }
    startDetached(m_storage->saveSceneBlurEnabled(value));
}

// Only shown and stored; no live switch is changed here.
void SettingsScreen::setAutoContentUpdateCheckEnabled(bool value)
{
    show(Switch::autoContentUpdateCheck, value);
    startDetached(m_storage->saveAutoContentUpdateCheckEnabled(value));
}

} // namespace sonorell
