/*
 * Builds the soundboard's window: a top bar, a board area that holds either the board or a loading
 * indicator, and a drawer sliding over both, all on a painted backdrop. The constructor creates
 * the lasting children and binds the blocs; showBoard() then replaces the content whenever the
 * selection or the asset metadata calls for it. m_selectionReplaced ties those two bindings
 * together, holding the board back while content loads for a selection still to come. Geometry is
 * set by hand in placeChildren(), and placeDrawer() follows the slide animation.
 */
#include "features/soundboard/view/soundboard_scaffold.h"

#include "common/blocs/asset_metadata/asset_metadata_bloc.h"
#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/blocs/skin/skin_bloc.h"
#include "common/constants/main_colors.h"
#include "common/services/sensitive_information_handler/i_srsih.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/safe_path.h"
#include "common/utils/task_utils.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/buttons/round_raised_button.h"
#include "common/widgets/dialogs/redirect_dialog.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/indicators/ignore_mock.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/responsive_builder.h"
#include "features/soundboard/soundboard_body_holders.h"
#include "features/soundboard/view/soundboard_backdrop.h"
#include "features/soundboard/view/music_info_display.h"
#include "features/soundboard/view/painted_icon.h"
#include "features/soundboard/view/playback_controls_view.h"
#include "features/soundboard/view/quit_demo_mode_button.h"
#include "features/soundboard/view/soundboard_body.h"
#include "platform/i_url_opener.h"
#include "platform/i_wake_lock.h"
#include "utils/animation/value_animation.h"
#include "utils/instance_cache/app_scope.h"
#include "utils/responsive/responsive.h"

#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace sonorell {

namespace {

// A guarded pointer: it turns null when the scaffold is destroyed, and a scaffold constructed
// later takes its place.
QPointer<SoundboardScaffold> g_current;

// Decided by the window's size, not by the widget's own.
bool isTabletWindow(const QWidget* widget)
{
    return Responsive::isTablet(ResponsiveBuilder::windowSize(widget));
}

// Called from the logo's paint callback, so a skin change needs no more than a repaint. Without a
// selected skin, or when its icon cannot be read, the bundled logo is used.
QImage logoImage(const StateHolder<SkinStates>* skin)
{
    if (skin) {
        if (const auto* selected = std::get_if<SkinSelectedState>(&skin->state())) {
            const QImage icon
                = SoundboardScaffold::skinImage(selected->skin.path(), QStringLiteral("icon.png"));
            if (!icon.isNull()) {
                return icon;
            }
        }
    }
    return QImage(QString::fromLatin1(SoundboardScaffold::kLogoAsset));
}

// The selected skin and the new default skin keep their picture under different file names; any
// other state gives a null image.
QImage backgroundImage(const SkinStates& state)
{
    if (const auto* selected = std::get_if<SkinSelectedState>(&state)) {
        return SoundboardScaffold::skinImage(selected->skin.path(), QStringLiteral("background.png"));
    }
    if (const auto* standard = std::get_if<NewDefaultSkinState>(&state)) {
        return SoundboardScaffold::skinImage(standard->skin.path(), QStringLiteral("defaultBackground.png"));
    }
    return {};
}

double backgroundOpacity(const SkinStates& state)
{
    if (const auto* selected = std::get_if<SkinSelectedState>(&state)) {
        return selected->skin.backgroundOpacity();
    }
    if (const auto* standard = std::get_if<NewDefaultSkinState>(&state)) {
        return standard->skin.backgroundOpacity();
    }
    return 1;
}

} // namespace

SoundboardScaffold::SoundboardScaffold(std::shared_ptr<const AppScope> scope, QWidget* parent)
    : QWidget(parent)
    , m_scope(std::move(scope))
{
    setObjectName(QStringLiteral("soundboard_scaffold"));
    // It paints every pixel of its box opaque, so the window need not fill its background
    // beneath it first: one full-window fill less on every whole repaint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    g_current = this;
    const auto screen = m_scope->find<SoundboardScreenInputs>();
    const auto skin = m_scope->find<SkinBloc>();

    m_boardArea = new QWidget(this);
    m_topBar = new QWidget(this);

    // The button takes two icon widgets, so the lambda makes a fresh one on each call. The tint is
    // rendered at the paint device's pixel ratio.
    const auto menuIcon = [] {
        return new PaintedIcon(
            [](QPainter& p, const QRectF& box) {
                p.drawImage(box,
                    AppIcons::tintedImage(QStringLiteral(":/assets/images/icon_menu_24.png"),
                        MainColors::light2, p.device()->devicePixelRatioF()));
            },
            24);
    };
    m_menuButton = new RoundRaisedButton(
        QStringLiteral("hamburger_menu_button_key"), menuIcon(), menuIcon(),
        [this] {
            UsageTracker::instance().report(UsageEvent::DrawerMenu);
            openDrawer();
        },
        RoundDirect::right);
    m_menuButton->setToolTip(QStringLiteral("Menu"));
    // Without screen inputs it starts inactive and gets no edit-mode binding.
    m_menuMock = new IgnoreMock(m_menuButton, screen && screen->editMode.state().isEditMode, m_topBar);
    if (screen) {
        IgnoreMock* mock = m_menuMock;
        bindState(*m_menuMock, screen->editMode,
            [mock](const EditModeState& state) { mock->setActive(state.isEditMode); });
    }

    // The paint callbacks keep this raw pointer, so the skin bloc must live as long as the icons.
    // Null stands for no skin bloc.
    const StateHolder<SkinStates>* skinStates = skin.get();
    const auto logo = [skinStates] {
        return new PaintedIcon(
            [skinStates](QPainter& p, const QRectF& box) { p.drawImage(box, logoImage(skinStates)); },
            kLogoSize);
    };
    m_logoButton = new RoundRaisedButton(
        QStringLiteral("logo_button_key"), logo(), logo(),
        [this] {
            UsageTracker::instance().report(UsageEvent::LogoButton);
            startDetached(RedirectDialog::show(this, m_scope->find<ISRSIH>(), m_scope->get<IUrlOpener>()));
        },
        RoundDirect::left, std::nullopt, m_topBar);

    m_logoButton->setToolTip(QStringLiteral("Sonorell website"));
    m_title = new MusicInfoDisplay(*m_scope, m_topBar);

    // The picture is decoded here and on each skin change, then kept, so painting does not read
    // the file again. The logo icons are updated one by one because they fetch their image while
    // painting.
    if (skin) {
        m_background = backgroundImage(skin->state());
        bindState(*this, *skin, [this](const SkinStates& state) {
            m_background = backgroundImage(state);
            m_logoButton->update();
            for (auto* icon : m_logoButton->findChildren<PaintedIcon*>()) {
                icon->update();
            }
            update();
        });
    }

    // Created after the board area and the top bar, so it stacks above them.
    m_drawer = new QWidget(this);
    m_drawer->setObjectName(QStringLiteral("soundboard_drawer"));
    m_drawer->hide();
    m_drawerSlide = std::make_unique<ValueAnimation>(kDrawerSlide);
    m_drawerSlide->onTick = [this] { placeDrawer(); };
    // Hiding waits for the slide to end, so the drawer stays visible on its way out.
    m_drawerSlide->onStatus = [this](AnimationStatus status) {
        if (status == AnimationStatus::dismissed) {
            m_drawer->hide();
        }
    };

    // Has to come after the title, the buttons and the drawer slide are made: showTitle() lays out
    // all children and uses each of them.
    if (const auto demoMode = m_scope->find<DemoModeBloc>()) {
        bindState(*this, *demoMode,
            [this](const DemoModeStates& state) { showTitle(std::holds_alternative<DemoEnabled>(state)); });
        showTitle(std::holds_alternative<DemoEnabled>(demoMode->state()));
    }
    const auto onSelection = [this](const SelectionManagerStates& state) {
        const auto* selected = std::get_if<SelectionManagerSelectedState>(&state);
        // The board built for the selection before goes on under one that kept its content.
        if (selected && selected->keptContent && m_body && m_body->holders() && !m_selectionReplaced) {
            return;
        }
        // This selection is the one the reloaded content belongs to. The flag must drop before
        // showBoard(), which builds no board while it is set.
        m_selectionReplaced = false;
        showBoard();
    };
    // The bundled inputs are preferred; the separate selection bloc is bound when they are absent.
    if (const auto app = m_scope->find<SoundboardAppInputs>()) {
        bindState(*this, app->selectionManager, onSelection);
    } else if (const auto selection = m_scope->find<SelectionManagerBloc>()) {
        bindState(*this, *selection, onSelection);
    }
    if (const auto assets = m_scope->find<AssetMetadataBloc>()) {
        // A selection is published once its content is loaded: content that loads again under it
        // belongs to the next selection, which is under way.
        m_selectionReplaced = !std::holds_alternative<AssetMetadataLoadedState>(assets->state());
        bindState(*this, *assets, [this](const AssetMetadataStates& state) {
            // The flag latches. When loaded content starts loading again it turns true and the
            // indicator replaces the board; when loading ends it is still true and the indicator
            // stays; the next selection clears it and the board is built.
            m_selectionReplaced
                = m_selectionReplaced || !std::holds_alternative<AssetMetadataLoadedState>(state);
            showBoard();
        });
    }
    // Runs after the flag has its starting value, because showBoard() reads it.
    showBoard();
}

SoundboardScaffold::~SoundboardScaffold() = default;

SoundboardScaffold* SoundboardScaffold::current()
{
    return g_current;
}

// Each failure ends in a null image: no folder, a path that SafePath rejects by throwing, or a
// file that cannot be decoded within the allocation limit.
QImage SoundboardScaffold::skinImage(const QString& skinFolder, const QString& fileName)
{
    if (skinFolder.isEmpty()) {
        return {};
    }
    QString path;
    try {
        path = SafePath::resolveInside(skinFolder, fileName);
    } catch (const std::exception&) {
        return {};
    }
    QImageReader reader(path);
    // In Qt this setter is static, so the limit applies to the image readers of the whole process.
    reader.setAllocationLimit(kImageAllocationLimitMb);
    return reader.read();
}

int SoundboardScaffold::toolbarHeight() const
{
    return isTabletWindow(this) ? 72 : 54;
}

int SoundboardScaffold::sideWidth() const
{
    return isTabletWindow(this) ? 132 : 56;
}

// Rebuilds the content of the board area from nothing on each call; a caller that wants to keep
// the running board must return before calling it.
void SoundboardScaffold::showBoard()
{
    std::shared_ptr<const AppScope> bodyScope = m_scope;
    std::shared_ptr<const SoundboardAppInputs> app = m_scope->find<SoundboardAppInputs>();
    if (!app && m_scope->find<SelectionManagerBloc>()) {
        // The application offers its holders one by one; the body takes them together, with the
        // configuration as it stands when the board is built.
        app = SoundboardAppInputs::fromScope(*m_scope);
        // The inputs go into a scope layered over m_scope, which itself stays unchanged, so the
        // next call collects them afresh.
        auto own = std::make_shared<AppScope>(m_scope);
        own->provide(std::const_pointer_cast<SoundboardAppInputs>(app));
        bodyScope = own;
    }
    const auto assets = m_scope->find<AssetMetadataBloc>();
    const auto* selected
        = app ? std::get_if<SelectionManagerSelectedState>(&app->selectionManager.state()) : nullptr;
    const bool loaded = assets && std::holds_alternative<AssetMetadataLoadedState>(assets->state());
    if (const auto wakeLock = m_scope->find<IWakeLock>()) {
        startDetached(wakeLock->enable());
    }
    // Deleted at once, not later, so the old board is gone before a new one starts. Both guarded
    // pointers turn null, which the choice of the shown widget below relies on.
    delete m_body.data();
    delete m_loading.data();
    // A board for a selection about to be replaced would start from its play state and set the
    // media session by it, under the next selection's content.
    if (selected && loaded && !m_selectionReplaced) {
        m_body = new SoundboardBody(bodyScope, *selected, m_boardArea);
        if (PlaybackControlsView* bar = m_body->transportBar()) {
            bar->playButton()->setOverflowHost(this);
        }
    } else {
        m_loading = new LoadingIndicator(m_boardArea);
    }
    // Just one of the two is set by now. It is sized and shown by hand because no layout manages
    // the board area and a child added to a visible parent stays hidden until shown.
    QWidget* shown = m_body ? static_cast<QWidget*>(m_body) : m_loading.data();
    shown->setGeometry(m_boardArea->rect());
    shown->show();
}

QuitDemoModeButton* SoundboardScaffold::quitDemoButton() const
{
    return m_quitDemo;
}

// Safe to repeat with the same value: an existing quit button is kept, and deleting a null one
// does nothing. The layout runs last so that a new button gets its place.
void SoundboardScaffold::showTitle(bool demoMode)
{
    if (demoMode && !m_quitDemo) {
        m_quitDemo = new QuitDemoModeButton(m_scope, m_topBar);
        m_quitDemo->show();
    } else if (!demoMode) {
        delete m_quitDemo.data();
    }
    m_title->setVisible(!demoMode);
    placeChildren();
}

// Takes ownership of the content and deletes the one before, so the current content must not be
// passed in again. Null empties the drawer.
void SoundboardScaffold::setDrawerContent(QWidget* content)
{
    delete m_drawerContent.data();
    m_drawerContent = content;
    if (content) {
        content->setParent(m_drawer);
        content->show();
    }
    // The drawer's width depends on the content's maximum width, so it is placed before the
    // content is fitted to it.
    placeDrawer();
    if (content) {
        content->setGeometry(m_drawer->rect());
    }
}

bool SoundboardScaffold::isDrawerOpen() const
{
    // A drawer sliding out counts as closed already.
    return m_drawer->isVisible() && m_drawerSlide->status() != AnimationStatus::reverse;
}

void SoundboardScaffold::openDrawer()
{
    m_drawer->show();
    m_drawer->raise();
    m_drawerSlide->forward();
}

// Starts the slide back; the status callback hides the drawer at its end.
void SoundboardScaffold::closeDrawer()
{
    if (m_drawer->isVisible()) {
        m_drawerSlide->reverse();
    }
}

void SoundboardScaffold::placeDrawer()
{
    // Empty it keeps a side panel's width; a content may take up to its maximum width (the main
    // menu takes the whole window).
    const int drawerWidth = std::min(width(), m_drawerContent ? m_drawerContent->maximumWidth() : 360);
    // With no content in a window 1000 wide the drawer is 360 wide; at a slide value of 0.25 it is
    // shifted left by 0.75 * 360 = 270, and at 1 it is fully in view.
    const int hidden = qRound((1 - m_drawerSlide->value()) * drawerWidth);
    m_drawer->setGeometry(-hidden, 0, drawerWidth, height());
}

void SoundboardScaffold::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void SoundboardScaffold::placeChildren()
{
    const int toolbar = toolbarHeight();
    const int side = sideWidth();
    m_topBar->setGeometry(0, 0, width(), toolbar);
    // Leaves 8 above and below the button: a toolbar of 72 gives 56, one of 54 gives 38.
    const int buttonHeight = std::max(0, toolbar - 16);
    // The half pills touch the window's edges; their shadows overflow their boxes.
    m_menuMock->setGeometry(QRect(0, 8, side, buttonHeight).marginsAdded(m_menuButton->shadowOverflow()));
    // The logo is a square picture: kept inside the pill's height so the pill shows around it.
    // Sized first, so the button lays it out with its new box.
    const double logo = isTabletWindow(this) ? kTabletLogoSize : kLogoSize;
    for (auto* icon : m_logoButton->findChildren<PaintedIcon*>()) {
        icon->setIconSize(logo);
    }
    m_logoButton->setBoxGeometry(QRect(width() - side, 8, side, buttonHeight));
    // The title keeps to the room between the two half pills: on a narrow window its three
    // quarters of the width would reach under them.
    const int titleRoom = std::max(0, width() - 2 * (side + kTitleGap));
    // The size hint is cut to the free room and the result centred on the whole window, not on the
    // room between the buttons.
    const QSize title = m_title->sizeHint().boundedTo(QSize(titleRoom, toolbar));
    m_title->setGeometry(
        (width() - title.width()) / 2, (toolbar - title.height()) / 2, title.width(), title.height());
    if (m_quitDemo) {
        const QSize button = m_quitDemo->sizeHint().boundedTo(QSize(titleRoom, toolbar));
        m_quitDemo->setGeometry(
            (width() - button.width()) / 2, (toolbar - button.height()) / 2, button.width(), button.height());
    }
    m_boardArea->setGeometry(0, toolbar, width(), height() - toolbar);
    for (QWidget* child : { static_cast<QWidget*>(m_body.data()), static_cast<QWidget*>(m_loading.data()) }) {
        if (child) {
            child->setGeometry(m_boardArea->rect());
        }
    }
    // Comes before the content, which copies the drawer's rectangle. Slide ticks move the drawer
    // alone, since the content's geometry is relative to it.
    placeDrawer();
    if (m_drawerContent) {
        m_drawerContent->setGeometry(m_drawer->rect());
    }
}

void SoundboardScaffold::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const auto skin = m_scope->find<SkinBloc>();
    // The opacity is read from the skin at paint time, while the picture is the one kept by the
    // skin binding; without a skin bloc the opacity is 1.
    m_backdrop.paint(painter, rect(), m_background, skin ? backgroundOpacity(skin->state()) : 1);
}

} // namespace sonorell
