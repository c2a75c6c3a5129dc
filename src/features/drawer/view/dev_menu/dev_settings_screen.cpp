/*
 * Shows the developer switches and keeps three copies of each value in step: the screen's own, the
 * process-wide flag and the stored one. The screen starts from the current flags behind a progress
 * page, reads the store in a detached task, then copies the result into the flags and reveals the
 * switches. A toggle goes the other way: it updates the screen's value and the flag at once and
 * writes to the store last. The tasks can outlive the screen, so each keeps its own reference to
 * the storage. Every visible change goes through redraw(), which also decides which layout rows
 * suit the window.
 */
#include "features/drawer/view/dev_menu/dev_settings_screen.h"

#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/services/srmap/sr_map_rebuild_marker.h"
#include "common/utils/task_utils.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "common/widgets/indicators/app_scroll_behavior.h"
#include "common/widgets/indicators/circular_progress_indicator.h"
#include "common/widgets/responsive_builder.h"
#include "common/widgets/switches/gradient_switch_tile.h"
#include "common/widgets/window_size_watch.h"
#include "utils/instance_cache/app_scope.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace sonorell {

namespace {

constexpr QSize kMinimumSize { 360, 480 };

// The colour is written with its alpha part, so a translucent palette colour stays translucent in
// the style sheet.
QLabel* sectionHeader(const QString& text)
{
    QLabel* label = dialogText(text, 16, QFont::Bold, Qt::AlignLeft);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(MainColors::light3.name(QColor::HexArgb)));
    return label;
}

} // namespace

// The values start from the process-wide flags, so the switches agree with the running program
// even before the store has answered.
DevSettingsScreen::DevSettingsScreen(std::shared_ptr<const AppScope> scope, QWidget* parent)
    : PageScaffold(QStringLiteral("Dev Settings"), QStringLiteral("menu_dev_settings_close_key"), parent)
    , m_scope(std::move(scope))
    , m_storage(m_scope ? m_scope->find<PersistentStorage>() : nullptr)
    , m_values { .alternativeFormula8 = appSwitches().useAlternativeFormula8,
        .enablePulsatingPlayButton = appSwitches().enablePulsatingPlayButton,
        .preferPrivateAssets = appSwitches().preferPrivateAssets,
        .forceStandardLayout = appSwitches().forceStandardLayout,
        .showCompactSliders = appSwitches().showCompactSliders }
    , m_layoutHeader(sectionHeader(QStringLiteral("Layout")))
{
    setObjectName(QStringLiteral("dev_settings_screen"));
    // Without a storage in the scope the shared instance is used. The pointer is built on an empty
    // owner, so it tests as set but never deletes the instance, which it does not own.
    if (!m_storage) {
        m_storage
            = std::shared_ptr<PersistentStorage>(std::shared_ptr<void>(), &PersistentStorage::instance());
    }
    // Turns one of the setter coroutines into a plain callback for a switch. The setter runs at
    // once up to its first suspension, so the value and the flag are already changed when the
    // callback returns; the storage write then continues detached.
    const auto handler = [this](QCoro::Task<void> (DevSettingsScreen::*set)(bool)) {
        return [this, set](bool value) { startDetached((this->*set)(value)); };
    };
    m_formula8 = new GradientSwitchTile(QString::fromLatin1(kFormula8),
        QStringLiteral("M * (1.02 - lo) / (1 + 10 * exp(25 * d * s - 30 * s * i)) + M * lo\n"
                       "(Off: trailing term is \"+ lo\" instead of \"+ M * lo\")"),
        m_values.alternativeFormula8, handler(&DevSettingsScreen::setAlternativeFormula8));
    m_pulsating = new GradientSwitchTile(QString::fromLatin1(kPulsating),
        QStringLiteral("Show the pulsating colored glow around the play button while audio is playing."),
        m_values.enablePulsatingPlayButton, handler(&DevSettingsScreen::setEnablePulsatingPlayButton));
    m_preferPrivate = new GradientSwitchTile(QString::fromLatin1(kPreferPrivate),
        QStringLiteral(
            "Privately installed assets override ORRIN content with the same alias production code; "
            "the content sync leaves them alone. When off, the next content sync deletes colliding "
            "private assets, re-downloads the public ones and ignores private srmaps entirely (their "
            "files stay installed for when the switch comes back on)."),
        m_values.preferPrivateAssets, handler(&DevSettingsScreen::setPreferPrivateAssets));
    m_forceStandard = new GradientSwitchTile(QString::fromLatin1(kForceStandard),
        QStringLiteral("Use the standard soundboard layout instead of the small layout on this device."),
        m_values.forceStandardLayout, handler(&DevSettingsScreen::setForceStandardLayout));
    m_compactSliders = new GradientSwitchTile(QString::fromLatin1(kCompactSliders),
        QStringLiteral(
            "Show intensity/mood/volume sliders directly below the wheel instead of in the drawer. "
            "Sliders are displayed in a compact layout to keep the wheel larger."),
        m_values.showCompactSliders, handler(&DevSettingsScreen::setShowCompactSliders));

    auto* rows = new QWidget();
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(12);
    // The Layout header is a member, unlike the other headers, because redraw() hides it together
    // with its rows.
    const QList<std::pair<QLabel*, QList<GradientSwitchTile*>>> sections {
        { sectionHeader(QStringLiteral("Formulas")), { m_formula8 } },
        { sectionHeader(QStringLiteral("Soundboard")), { m_pulsating } },
        { sectionHeader(QStringLiteral("Content")), { m_preferPrivate } },
        { m_layoutHeader, { m_forceStandard, m_compactSliders } },
    };
    for (const auto& [header, tiles] : sections) {
        column->addWidget(header);
        for (GradientSwitchTile* tile : tiles) {
            column->addWidget(tile);
        }
    }
    column->addStretch(1);
    QScrollArea* scroll = scrollArea(rows);

    auto* body = new QWidget();
    m_stack = new QStackedLayout(body);
    auto* progress = new QWidget();
    auto* centre = new QVBoxLayout(progress);
    centre->addWidget(new CircularProgressIndicator(MainColors::ultraLight), 0, Qt::AlignCenter);
    // The order of these two pages matters: redraw() picks them by index, 0 for the progress page
    // and 1 for the switches.
    m_stack->addWidget(progress);
    m_stack->addWidget(scroll);
    setBody(body);
    redraw();
    // The Layout section follows the window's size, not the dialog's.
    new WindowSizeWatch(this, [this] { redraw(); });
    // Started last, because a load that finishes without suspending calls redraw() at once and
    // needs the stack and the rows to exist.
    startDetached(loadFromStorage());
}

QCoro::Task<void> DevSettingsScreen::open(QWidget* context, std::shared_ptr<const AppScope> scope)
{
    // The scope is copied here, not moved, because the dialog route below needs it as well.
    auto* screen = new DevSettingsScreen(scope);
    screen->setMinimumSize(kMinimumSize);
    auto closed = PopupDialogLayout::open(context, screen, true, scope);
    co_await std::move(closed);
}

GradientSwitchTile* DevSettingsScreen::tile(const QString& title) const
{
    for (GradientSwitchTile* tile :
        { m_formula8, m_pulsating, m_preferPrivate, m_forceStandard, m_compactSliders }) {
        // Matches the visible title exactly, including case, so callers should pass the title
        // constants of this class.
        if (tile->titleLabel()->text() == title) {
            return tile;
        }
    }
    return nullptr;
}

QCoro::Task<void> DevSettingsScreen::loadFromStorage()
{
    // The screen can be closed while the reads are pending; the guarded pointer tells afterwards
    // whether it still exists.
    QPointer<DevSettingsScreen> self(this);
    // A reference held by the task itself, since the member goes away with the screen.
    const std::shared_ptr<PersistentStorage> storage = m_storage;
    // The reads fill a local copy, so a read that throws leaves neither the values nor the flags
    // half updated.
    Values loaded;
    loaded.alternativeFormula8 = co_await storage->loadUseAlternativeFormula8();
    loaded.forceStandardLayout = co_await storage->loadForceStandardLayout();
    loaded.showCompactSliders = co_await storage->loadShowCompactSliders();
    loaded.enablePulsatingPlayButton = co_await storage->loadEnablePulsatingPlayButton();
    loaded.preferPrivateAssets = co_await storage->loadPreferPrivateAssets();
    if (!self) {
        co_return;
    }
    // Replacing all values at once loses no user input: until m_loaded is set, the switches sit on
    // the page that is not showing.
    m_values = loaded;
    applyFlags();
    m_loaded = true;
    redraw();
}

void DevSettingsScreen::applyFlags() const
{
    // This is a reference to the shared flags, so the assignments take effect for the whole
    // program. The method can be const because the screen itself does not change.
    AppSwitches& flags = appSwitches();
    flags.useAlternativeFormula8 = m_values.alternativeFormula8;
    flags.enablePulsatingPlayButton = m_values.enablePulsatingPlayButton;
    flags.preferPrivateAssets = m_values.preferPrivateAssets;
    flags.forceStandardLayout = m_values.forceStandardLayout;
    flags.showCompactSliders = m_values.showCompactSliders;
}

// The setters share one order: copy the storage reference, change the value and the flag, redraw,
// then write. No member is touched after the co_await, so the screen may be destroyed during the
// write. Keep that when adding steps.
QCoro::Task<void> DevSettingsScreen::setAlternativeFormula8(bool value)
{
    const std::shared_ptr<PersistentStorage> storage = m_storage;
    m_values.alternativeFormula8 = value;
    appSwitches().useAlternativeFormula8 = value;
    redraw();
    co_await storage->saveUseAlternativeFormula8(value);
}

QCoro::Task<void> DevSettingsScreen::setEnablePulsatingPlayButton(bool value)
{
    const std::shared_ptr<PersistentStorage> storage = m_storage;
    m_values.enablePulsatingPlayButton = value;
    appSwitches().enablePulsatingPlayButton = value;
    // The redraw comes before the write, so the switch does not wait for the store.
    redraw();
    co_await storage->saveEnablePulsatingPlayButton(value);
}

QCoro::Task<void> DevSettingsScreen::setPreferPrivateAssets(bool value)
{
    const std::shared_ptr<PersistentStorage> storage = m_storage;
    // Taken before the change: the screen may be gone once the write is done.
    std::shared_ptr<IAliasDataProvider> aliases = m_scope ? m_scope->find<DbAliasDataProvider>() : nullptr;
    // Reached without a scope as well as when the scope has no provider of its own.
    if (!aliases) {
        aliases = DbAliasDataProvider::instance();
    }
    m_values.preferPrivateAssets = value;
    appSwitches().preferPrivateAssets = value;
    redraw();
    // Saved before the maps are marked: if the save throws, the task ends here and no rebuild is
    // requested for a choice that was not stored.
    co_await storage->savePreferPrivateAssets(value);
    // The next content sync reinstalls the first public map, which rebuilds the table with or
    // without the private rows.
    co_await SRMapRebuildMarker::markPublicSRMapsDirty(*aliases);
}

QCoro::Task<void> DevSettingsScreen::setForceStandardLayout(bool value)
{
    const std::shared_ptr<PersistentStorage> storage = m_storage;
    m_values.forceStandardLayout = value;
    appSwitches().forceStandardLayout = value;
    // This redraw does more than move the switch: turning the standard layout on hides the Compact
    // Sliders row, and turning it off brings the row back with its former value, which stays in
    // m_values.
    redraw();
    co_await storage->saveForceStandardLayout(value);
}

QCoro::Task<void> DevSettingsScreen::setShowCompactSliders(bool value)
{
    // As in the other setters, the local reference keeps the write independent of the screen's
    // lifetime.
    const std::shared_ptr<PersistentStorage> storage = m_storage;
    m_values.showCompactSliders = value;
    appSwitches().showCompactSliders = value;
    redraw();
    co_await storage->saveShowCompactSliders(value);
}

void DevSettingsScreen::redraw()
{
    m_stack->setCurrentIndex(m_loaded ? 1 : 0);
    m_formula8->setValue(m_values.alternativeFormula8);
    m_pulsating->setValue(m_values.enablePulsatingPlayButton);
    m_preferPrivate->setValue(m_values.preferPrivateAssets);
    m_forceStandard->setValue(m_values.forceStandardLayout);
    m_compactSliders->setValue(m_values.showCompactSliders);
    // Worked out anew on each call, because the window can cross the size limit while the screen
    // is open.
    const bool small = ResponsiveBuilder::wouldUseSmall(this);
    m_layoutHeader->setVisible(small);
    m_forceStandard->setVisible(small);
    // Compact sliders belong to the small layout, so the row needs a small window that is not
    // forced to the standard layout. In a small window with forcing on, the header and the Force
    // Standard row remain and this one goes; in a large window the whole section is hidden.
    m_compactSliders->setVisible(small && !m_values.forceStandardLayout);
}

void DevSettingsScreen::showEvent(QShowEvent* event)
{
    PageScaffold::showEvent(event);
    // open() builds the screen without a parent, so the constructor's redraw ran before it sat in
    // its window; the size test is repeated now that it does.
    redraw();
}

} // namespace sonorell
