/*
 * Shows the drawer's main menu as a list of rows built from one static table. A state change in
 * any of the four bound blocs leads to rebuildRows, which takes a snapshot with facts(), turns it
 * into row views with describeRows and makes a widget for each row that is shown. A press goes
 * back through the table's action to one of the open coroutines, to a screen's own open call or to
 * pressContentUpdate. Apart from this, the list's scroll bar drives two fading bands, whose
 * visibility is kept in m_atTop and m_atBottom.
 */
#include "features/drawer/view/main_menu_screen.h"

#include "common/blocs/configuration/configuration_bloc.h"
#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "common/blocs/orrin_environment/orrin_environment_cubit.h"
#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/blocs/universe/universe_bloc.h"
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/constants/main_colors.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/after_first_frame.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/buttons/my_icon_button.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/theme/app_theme.h"
#include "core/navigation/i_navigator.h"
#include "features/drawer/view/about/about_screen.h"
#include "features/drawer/view/account/account_screen.h"
#include "features/drawer/view/advanced/advanced_screen.h"
#include "features/drawer/view/content_library/content_library_screen.h"
#include "features/drawer/view/dev_menu/dev_menu.h"
#include "features/drawer/view/presets/scene_preset_screen.h"
#include "features/drawer/view/settings/settings_screen.h"
#include "features/drawer/view/skins/skin_screen.h"
#include "features/drawer/view/universe/universe_screen.h"
#include "utils/instance_cache/app_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace sonorell {

// A band over one edge of the list that fades from the drawer's colour into the list.
class FadeBand : public QWidget {
public:
    FadeBand(bool fromTop, QWidget* parent)
        : QWidget(parent)
        , m_fromTop(fromTop)
    {
        // The band lies over the rows, so presses have to pass through it to the row beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(
            fromTop ? QStringLiteral("menu_main_top_fade") : QStringLiteral("menu_main_bottom_fade"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QLinearGradient gradient(0, 0, 0, height());
        QColor clear = MainColors::dark;
        // The same colour with alpha 0, so only the opacity changes along the fade and no other
        // hue shows in between.
        clear.setAlpha(0);
        // The opaque end faces the list's outer edge: the top for the upper band, the bottom for
        // the lower one.
        gradient.setColorAt(0.0, m_fromTop ? MainColors::dark : clear);
        gradient.setColorAt(1.0, m_fromTop ? clear : MainColors::dark);
        QPainter painter(this);
        painter.fillRect(rect(), gradient);
    }

private:
    bool m_fromTop;
};

// The app bar's background: the drawer's colour in production, yellow in any other environment.
class MenuAppBar : public QWidget {
public:
    MenuAppBar(bool production, QWidget* parent)
        : QWidget(parent)
        , m_production(production)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_production ? MainColors::dark : QColor(Qt::yellow));
    }

private:
    // Fixed at construction; a later change of environment does not recolour the bar.
    bool m_production;
};

// A row's text in the current palette's light colour.
class MenuRowText : public QLabel {
public:
    explicit MenuRowText(const QString& text)
        : QLabel(text)
    {
        QFont font(QString::fromLatin1(AppTheme::kFontFamily));
        font.setPixelSize(16);
        font.setWeight(QFont::Bold);
        setFont(font);
        setAlignment(Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The palette can change while the menu stands.
        if (palette().color(QPalette::WindowText) != MainColors::light2) {
            // Setting a palette asks for another paint. The comparison above ends that cycle,
            // because the next paint finds the colour already in place. Doing this before the base
            // class paints lets the current paint use the new colour too.
            QPalette colours = palette();
            colours.setColor(QPalette::WindowText, MainColors::light2);
            setPalette(colours);
        }
        QLabel::paintEvent(event);
    }
};

namespace {

// Stands in for the universe and preset names while an update runs. At namespace scope the table's
// lambdas can use it without a capture.
const QString kUpdating = QString::fromLatin1(MainMenuScreen::kUpdating);

// Gives updateRunning() the form of the table's disabled test, shared by the rows that must not be
// pressed during an update.
bool updateRuns(const MainMenuFacts& facts)
{
    return facts.updateRunning();
}

QString fixed(const char* text)
{
    return QString::fromLatin1(text);
}

void report(UsageEvent event)
{
    UsageTracker::instance().report(event);
}

// The About dialog over the menu; the menu's fading bands are read again once it closes.
QCoro::Task<void> openAbout(MainMenuScreen& menu)
{
    // The menu may be destroyed while the dialog is open, which would leave the reference
    // dangling. After the wait only this guarded pointer is used.
    QPointer<MainMenuScreen> self(&menu);
    auto closed = AboutScreen::open(&menu, menu.scope(), menu.scope()->find<ConfigurationBloc>());
    co_await std::move(closed);
    if (self) {
        self->handleScrollStatus();
    }
}

} // namespace

// A background download does not count as running: the Universe, Preset and Skins buttons stay
// enabled, the labels show the real names and the update button reads "Show Download".
bool MainMenuFacts::updateRunning() const
{
    return phase != UpdateOrchestrationPhase::completed
        && phase != UpdateOrchestrationPhase::backgroundDownload;
}

// The table's order is the order on screen. Each entry gives key, kind, label, shown test,
// disabled test and action; a null shown test means shown and a null disabled test means enabled.
// The actions receive the menu as an argument, so the table holds no menu and is built once, on
// the first call, for all of them.
const std::vector<MainMenuRow>& MainMenuScreen::rowTable()
{
    static const std::vector<MainMenuRow> rows {
        { QStringLiteral("menu_main_universe_button_key"), MainMenuRowKind::buttonV2,
            [](const MainMenuFacts&) { return QStringLiteral("Universe"); }, nullptr, updateRuns,
            [](MainMenuScreen& menu) {
                // Reported before the screen opens, so the press counts whatever happens there.
                report(UsageEvent::UniverseButton);
                // The press handler returns without waiting for the screen to close; the coroutine
                // finishes on its own.
                startDetached(menu.openUniverses());
            } },
        { QStringLiteral("menu_main_universe_label_key"), MainMenuRowKind::text,
            [](const MainMenuFacts& facts) { return facts.updateRunning() ? kUpdating : facts.universeName; },
            nullptr, nullptr, nullptr },
        { QStringLiteral("menu_main_preset_button_key"), MainMenuRowKind::buttonV2,
            [](const MainMenuFacts&) { return QStringLiteral("Preset"); }, nullptr, updateRuns,
            [](MainMenuScreen& menu) {
                report(UsageEvent::PresetButton);
                startDetached(menu.openPresets());
            } },
        { QStringLiteral("menu_main_preset_label_key"), MainMenuRowKind::text,
            [](const MainMenuFacts& facts) { return facts.updateRunning() ? kUpdating : facts.presetName; },
            nullptr, nullptr, nullptr },
        { QStringLiteral("menu_main_skins_button_key"), MainMenuRowKind::buttonV2,
            [](const MainMenuFacts&) { return QStringLiteral("Skins"); }, nullptr, updateRuns,
            [](MainMenuScreen& menu) {
                report(UsageEvent::SkinsButton);
                startDetached(menu.openSkins());
            } },
        { QStringLiteral("menu_main_login_button_key"), MainMenuRowKind::button,
            [](const MainMenuFacts&) { return QStringLiteral("Login"); },
            [](const MainMenuFacts& facts) { return !facts.demoEnabled; }, nullptr,
            [](MainMenuScreen& menu) {
                report(UsageEvent::LoginButton);
                startDetached(menu.openLogin());
            } },
        { QStringLiteral("menu_main_content_library_button_key"), MainMenuRowKind::buttonV2,
            [](const MainMenuFacts&) { return QStringLiteral("Content Library"); }, nullptr, nullptr,
            [](MainMenuScreen& menu) {
                report(UsageEvent::ContentLibrary);
                startDetached(menu.openContentLibrary());
            } },
        { QStringLiteral("menu_main_content_update_button_key"), MainMenuRowKind::buttonV2,
            [](const MainMenuFacts& facts) {
                // The same phase test as in pressContentUpdate, so the text matches what the press
                // will do.
                return facts.phase == UpdateOrchestrationPhase::backgroundDownload
                    ? QStringLiteral("Show Download")
                    : QStringLiteral("Content Update");
            },
            nullptr, nullptr, [](MainMenuScreen& menu) { menu.pressContentUpdate(); } },
        { QStringLiteral("menu_main_about_button_key"), MainMenuRowKind::button,
            [](const MainMenuFacts&) { return QStringLiteral("About"); }, nullptr, nullptr,
            [](MainMenuScreen& menu) {
                report(UsageEvent::AboutMenu);
                startDetached(openAbout(menu));
            } },
        { QStringLiteral("menu_main_settings_button_key"), MainMenuRowKind::button,
            [](const MainMenuFacts&) { return QStringLiteral("Settings"); }, nullptr, nullptr,
            [](MainMenuScreen& menu) { startDetached(SettingsScreen::open(&menu, menu.scope())); } },
        { QStringLiteral("menu_main_advanced_button_key"), MainMenuRowKind::button,
            [](const MainMenuFacts&) { return QStringLiteral("Advanced"); }, nullptr, nullptr,
            [](MainMenuScreen& menu) {
                report(UsageEvent::AdvancedMenu);
                // The callback is handed to another screen and can be called after this menu is
                // gone, so it holds a guarded pointer instead of the reference.
                QPointer<MainMenuScreen> self(&menu);
                startDetached(AdvancedScreen::open(&menu, menu.scope(), [self] {
                    if (self) {
                        self->goToPreviousScreen();
                    }
                }));
            } },
        { QStringLiteral("menu_main_developer_menu_button_key"), MainMenuRowKind::button,
            [](const MainMenuFacts&) { return QStringLiteral("Developer Menu"); },
            [](const MainMenuFacts& facts) { return facts.developer; }, nullptr,
            [](MainMenuScreen& menu) {
                report(UsageEvent::DeveloperMenuButton);
                QPointer<MainMenuScreen> self(&menu);
                startDetached(DevMenu::open(&menu, menu.scope(), [self] {
                    if (self) {
                        self->goToPreviousScreen();
                    }
                }));
            } },
    };
    return rows;
}

// Depends on the facts alone and touches no widget. Hidden rows get a view as well, so view i
// belongs to table row i, which rebuildRows relies on.
QList<MainMenuRowView> MainMenuScreen::describeRows(const MainMenuFacts& facts)
{
    QList<MainMenuRowView> views;
    for (const MainMenuRow& row : rowTable()) {
        views << MainMenuRowView { row.key, row.label(facts), !row.shown || row.shown(facts),
            !row.disabled || !row.disabled(facts) };
    }
    return views;
}

// The later initialisers read m_scope, not `scope`, which is empty once moved from; m_scope
// therefore has to be declared ahead of the members taken from it. The environment is read once
// here, while the four blocs are kept and observed.
MainMenuScreen::MainMenuScreen(std::shared_ptr<const AppScope> scope, QWidget* parent)
    : QWidget(parent)
    , m_scope(std::move(scope))
    , m_orchestration(m_scope->get<UpdateOrchestrationBloc>())
    , m_universes(m_scope->get<UniverseBloc>())
    , m_selection(m_scope->get<SelectionManagerBloc>())
    , m_demoMode(m_scope->get<DemoModeBloc>())
    , m_environment(m_scope->get<OrrinEnvironmentCubit>()->state())
{
    setObjectName(QString::fromLatin1(kTypeName));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const bool production = m_environment == EnvironmentKey::production;
    m_appBar = new MenuAppBar(production, this);
    m_appBar->setObjectName(QStringLiteral("menu_main_app_bar"));
    m_appBar->setFixedHeight(56);
    auto* bar = new QHBoxLayout(m_appBar);
    bar->setContentsMargins(4, 0, 16, 0);
    QPointer<MainMenuScreen> self(this);
    auto* close = new MyIconButton(fixed(kCloseButtonKey),
        IconView::image(QStringLiteral(":/assets/images/icon_close_24.png"), Qt::white, QSize(24, 24)),
        [self] {
            report(UsageEvent::CloseButton);
            if (self) {
                self->goToPreviousScreen();
            }
        });
    close->setToolTip(QStringLiteral("Close"));
    bar->addWidget(close);
    m_title = new QLabel(production ? QString() : fixed(kStagingTitle), m_appBar);
    m_title->setObjectName(QStringLiteral("menu_main_title"));
    QFont titleFont(QString::fromLatin1(AppTheme::kFontFamily));
    titleFont.setPixelSize(20);
    m_title->setFont(titleFont);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::red);
    m_title->setPalette(titlePalette);
    // The title takes the spare width even when its text is empty, as in production, and so keeps
    // the close button at the left.
    bar->addWidget(m_title, 1);
    column->addWidget(m_appBar);

    m_list = new QScrollArea(this);
    m_list->setObjectName(QStringLiteral("menu_main_list"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is hidden but still holds the scroll position and range, which handleScrollStatus
    // reads.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* content = new QWidget();
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(kSideInset, 0, kSideInset, 0);
    m_rows->setSpacing(0);
    m_list->setWidget(content);
    column->addWidget(m_list, 1);

    // The bands are children of the screen and in no layout: they must stay still while the list
    // scrolls, and placeBands gives them their geometry.
    m_topBand = new FadeBand(true, this);
    m_bottomBand = new FadeBand(false, this);
    QScrollBar* scroll = m_list->verticalScrollBar();
    connect(scroll, &QScrollBar::valueChanged, this, [this] { handleScrollStatus(); });
    // The range can change without the value moving. If rows are added at value 0 and the maximum
    // goes from 0 to 120, the list is no longer at its bottom and the lower band has to appear.
    connect(scroll, &QScrollBar::rangeChanged, this, [this] { handleScrollStatus(); });

    // Ignores the state it is given, because facts() reads all the sources again. The bindings
    // come after the list is built, since rebuildRows fills m_rows.
    const auto rebuild = [this](const auto&) { rebuildRows(); };
    bindState<UpdateOrchestrationBloc>(*this, *m_orchestration, rebuild);
    bindState<UniverseBloc>(*this, *m_universes, rebuild);
    bindState<SelectionManagerBloc>(*this, *m_selection, rebuild);
    bindState<DemoModeBloc>(*this, *m_demoMode, rebuild);
    rebuildRows();
    placeBands();
    // The scroll range is not settled until the list has been laid out, so the bands are judged
    // again after the first frame.
    runAfterFirstFrame(this, [self] { self->handleScrollStatus(); });
}

MainMenuScreen::~MainMenuScreen() = default;

// Collects what the rows depend on in one snapshot. Names stay empty while nothing is selected;
// the label rows are then still shown, with empty text.
MainMenuFacts MainMenuScreen::facts() const
{
    MainMenuFacts facts;
    facts.phase = m_orchestration->phase();
    facts.demoEnabled = std::holds_alternative<DemoEnabled>(m_demoMode->state());
    facts.developer = Util::isDeveloper();
    if (const auto* universe = std::get_if<UniverseSelectedState>(&m_universes->state())) {
        // A universe without a display name gives an empty label.
        facts.universeName = universe->universe.defaultDisplayName().value_or(QString());
    }
    if (const auto* selected = std::get_if<SelectionManagerSelectedState>(&m_selection->state())) {
        facts.presetName = selected->preset.data().defaultDisplayName();
    }
    return facts;
}

// Searches the list's content by object name at any depth and gives null when nothing matches, as
// for a row that is not shown. The pointer holds only until the next rebuildRows, which deletes
// the widgets.
QWidget* MainMenuScreen::row(const QString& key) const
{
    return m_list->widget()->findChild<QWidget*>(key);
}

void MainMenuScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The drawer keeps its menu between openings; developer mode may have changed meanwhile.
    if (m_builtForDeveloper != Util::isDeveloper()) {
        rebuildRows();
    }
}

// Throws away the whole list and builds it anew, so no row has to be updated in place.
void MainMenuScreen::rebuildRows()
{
    // takeAt hands over the item but does not delete its widget, so both are deleted. The closing
    // stretch is an item without a widget, for which the first delete does nothing.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const MainMenuFacts current = facts();
    // Remembered for the comparison in showEvent.
    m_builtForDeveloper = current.developer;
    const QList<MainMenuRowView> views = describeRows(current);
    const std::vector<MainMenuRow>& rows = rowTable();
    for (qsizetype i = 0; i < views.size(); ++i) {
        // A row that is not shown takes no space.
        if (views[i].shown) {
            // Label and flags come from the view, kind and action from the table row at the same
            // index.
            m_rows->addWidget(makeRow(rows[static_cast<std::size_t>(i)], views[i]));
        }
    }
    // Takes up the height left over, so the rows stay packed at the top.
    m_rows->addStretch(1);
}

// Wraps the control in a holder that centres it. The rows' layout takes the holder, and deleting
// the holder on a rebuild deletes the control with it.
QWidget* MainMenuScreen::makeRow(const MainMenuRow& row, const MainMenuRowView& view)
{
    QPointer<MainMenuScreen> self(this);
    // The action is copied into the closure, and the menu is held weakly, so a press after the
    // menu is gone does nothing.
    const auto press = [self, action = row.onPressed] {
        if (self && action) {
            action(*self);
        }
    };
    QWidget* control = nullptr;
    switch (row.kind) {
    case MainMenuRowKind::buttonV2:
        // The last argument means disabled, hence the negation.
        control = new RoundTextButtonV2(view.key, view.label, press, !view.enabled);
        break;
    case MainMenuRowKind::button:
        // This kind is given no enabled flag, so a disabled test in the table would have no effect
        // on it. The table sets none for these rows.
        control = new RoundTextButton(view.key, view.label, press);
        break;
    case MainMenuRowKind::text:
        control = new MenuRowText(view.label);
        // Lets row() find the label by its key.
        control->setObjectName(view.key);
        break;
    }
    auto* holder = new QWidget();
    // Rows keep their height; the space below the last one stays empty.
    holder->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, kRowMargin, 0, kRowMargin);
    // Equal stretches on both sides keep the control at its own width in the middle.
    line->addStretch(1);
    line->addWidget(control);
    line->addStretch(1);
    return holder;
}

// Leaves the menu by popping the navigator; does nothing when the scope has none.
void MainMenuScreen::goToPreviousScreen()
{
    if (const auto navigator = m_scope->find<INavigator>()) {
        navigator->pop();
    }
}

// Reads both ends from the scroll bar. With a maximum of 120, value 0 shows only the lower band,
// 60 shows both and 120 only the upper one. A list that fits has value and maximum 0, so it counts
// as being at both ends and neither band shows.
void MainMenuScreen::handleScrollStatus()
{
    const QScrollBar* scroll = m_list->verticalScrollBar();
    m_atTop = scroll->value() == 0;
    m_atBottom = scroll->value() == scroll->maximum();
    m_topBand->setVisible(!m_atTop);
    m_bottomBand->setVisible(!m_atBottom);
    placeBands();
}

void MainMenuScreen::placeBands()
{
    // The list and the bands share a parent, so the list's geometry can be used for them directly.
    const QRect area = m_list->geometry();
    // Stops the width from going negative when the list is narrower than the two insets.
    const int width = std::max(0, area.width() - 2 * kFadeInset);
    m_topBand->setGeometry(area.left() + kFadeInset, area.top(), width, kFadeHeight);
    // QRect::bottom() is the last row of pixels inside the rectangle, so 1 is added to get the
    // edge. A list at y 56 with a height of 400 has bottom() 455 and its edge at 456, and the band
    // ends flush with it.
    m_bottomBand->setGeometry(area.left() + kFadeInset, area.bottom() + 1 - kFadeHeight, width, kFadeHeight);
    m_topBand->raise();
    m_bottomBand->raise();
    // Applied again from the stored flags, because a resize gets here without passing through
    // handleScrollStatus.
    m_topBand->setVisible(!m_atTop);
    m_bottomBand->setVisible(!m_atBottom);
}

void MainMenuScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBands();
}

QCoro::Task<void> MainMenuScreen::openUniverses()
{
    QPointer<MainMenuScreen> self(this);
    auto closed = UniverseScreen::open(this, m_scope);
    co_await std::move(closed);
    // The menu may have been destroyed while the screen was open, so its members are reached only
    // through the guarded pointer after the wait.
    if (self) {
        self->handleScrollStatus();
    }
}

QCoro::Task<void> MainMenuScreen::openSkins()
{
    QPointer<MainMenuScreen> self(this);
    // The skin screen can call this to leave the menu as well, by popping the navigator.
    auto closed = SkinScreen::open(this, m_scope, [self] {
        if (self) {
            self->goToPreviousScreen();
        }
    });
    co_await std::move(closed);
}

QCoro::Task<void> MainMenuScreen::openContentLibrary()
{
    // Nothing of the menu is used after the wait, so no guarded pointer is needed here.
    auto closed = ContentLibraryScreen::open(this, m_scope);
    co_await std::move(closed);
}

QCoro::Task<void> MainMenuScreen::openPresets()
{
    QPointer<MainMenuScreen> self(this);
    // As for skins, the callback leaves the menu. It can run before the wait ends, so the menu is
    // checked again below.
    auto closed = ScenePresetScreen::open(this, m_scope, [self] {
        if (self) {
            self->goToPreviousScreen();
        }
    });
    co_await std::move(closed);
    if (self) {
        self->handleScrollStatus();
    }
}

QCoro::Task<void> MainMenuScreen::openLogin()
{
    auto closed = AccountScreen::open(this, m_scope, true, QStringLiteral("Login"));
    co_await std::move(closed);
}

// Reads the phase at the moment of the press, not the one the row was built with. A download in
// the background is resumed instead of starting a second run.
void MainMenuScreen::pressContentUpdate()
{
    if (m_orchestration->phase() == UpdateOrchestrationPhase::backgroundDownload) {
        m_orchestration->add(ResumeBackgroundDownloadEvent());
    } else {
        // A run from here ends on the summary page even when nothing changed.
        m_orchestration->add(StartUpdateOrchestrationEvent(nullptr, true, std::nullopt));
    }
    // Reported for both branches, whether a download was resumed or a run started.
    report(UsageEvent::CheckDownloadButton);
}

} // namespace sonorell
