/*
 * Shows the preset dialog and turns its buttons into events for shared state holders. The screen
 * keeps little state of its own: listeners on the holders call rebuild(), which picks the page to
 * show and makes the list items afresh from the current states. User actions travel the other way,
 * as events to the preset holder or the selection holder, and their effect comes back through
 * those listeners. Deletes and renames are also passed to the workflow, whose state holds the
 * loaded preset and whose `exited` flag closes the screen. Flows that wait for a dialog are
 * coroutines, and their button callbacks hold a QPointer because the screen may be gone when they
 * run.
 */
#include "features/drawer/view/presets/scene_preset_screen.h"

#include "common/blocs/category/category_bloc.h"
#include "common/blocs/preset/preset_bloc.h"
#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/blocs/universe/universe_bloc.h"
#include "common/constants/main_colors.h"
#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/extensions/string_extension.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/safe_path.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/buttons/circle_button.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/my_icon_button.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/link_notice.h"
#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "common/widgets/dialogs/snack_bar.h"
#include "common/widgets/dialogs/snack_bar_messenger.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/theme/app_theme.h"
#include "features/drawer/view/create_preset/create_preset_screen.h"
#include "features/drawer/view/presets/expansion_list.h"
#include "platform/i_url_opener.h"
#include "platform/system_file_revealer.h"
#include "common/widgets/file_picker/pick_and_install_preset.h"
#include "utils/logger/logger.h"
#include "utils/time/timeout_scheduler.h"

#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace sonorell {

namespace {

constexpr QSize kScreenSize { 480, 640 };
constexpr int kDiscSize = 32;

// Presets are compared through this id and not by name, so a renamed preset still matches the
// highlighted or the loaded one.
QString idOf(const Preset& preset)
{
    return preset.data().uuid().uuid();
}

QString nameOf(const Preset& preset)
{
    return preset.data().defaultDisplayName();
}

// The capitalised category value names the group, so a preset whose value is written otherwise
// ("user") belongs to the group of its capitalised form.
QString groupOf(const Preset& preset)
{
    return StringExtension::capitalize(
        preset.data().tags().getTagValue(SRAliasTag::category).value_or(QString()));
}

void trace(const QString& text)
{
    Logger().at(ScenePresetScreen::kTypeName).level(Level::trace).log(text);
}

// An image icon drawn at the widget's own size, optionally turned.
class ScaledIcon : public QWidget {
public:
    ScaledIcon(QString path, int edge, double degrees = 0, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_path(std::move(path))
        , m_degrees(degrees)
    {
        setFixedSize(edge, edge);
    }

    // A plain QWidget without a layout reports an invalid size hint, so the fixed size is returned
    // for layouts to measure.
    QSize sizeHint() const override { return size(); }

    void setEdge(int edge)
    {
        setFixedSize(edge, edge);
        updateGeometry();
        // The button around the icon takes its size from it.
        if (parentWidget() != nullptr) {
            parentWidget()->updateGeometry();
        }
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Moving the origin to the centre makes the rotation turn the image in place. A 24 pixel
        // icon has its origin at (12, 12) and is drawn from (-12, -12), so it stays centred at
        // whatever angle it has.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(m_degrees);
        const QImage image = AppIcons::tintedImage(m_path, MainColors::ultraLight, devicePixelRatioF());
        painter.drawImage(QRectF(-width() / 2.0, -height() / 2.0, width(), height()), image);
    }

private:
    QString m_path;
    double m_degrees;
};

// The header: the title centred over the whole row, the buttons on either side above it. Where
// the groups leave too little room around the centre the title keeps to the room between them;
// where that is too narrow for it (a narrow window in developer mode) it takes a line of its own
// below the buttons, cut with an ellipsis only where even the row is too narrow. It never runs
// under a button. The add icon's edge follows the width the right-hand group may take.
class HeaderRow : public QWidget {
public:
    static constexpr int kMargin = 8;
    static constexpr int kTitleGap = 8;

    // The title must carry its text before it gets here: m_fullTitle is read once, and the label
    // itself may later hold a shortened form. The title is left out of the row's layout and is
    // positioned by placeTitle(), while the two groups are pushed apart by the stretch between
    // them.
    HeaderRow(QLabel* title, QWidget* left, QWidget* right, ScaledIcon* addIcon, QWidget* parent)
        : QWidget(parent)
        , m_title(title)
        , m_fullTitle(title->text())
        , m_left(left)
        , m_right(right)
        , m_addIcon(addIcon)
        , m_row(new QHBoxLayout(this))
    {
        m_title->setParent(this);
        m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_row->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
        m_row->addWidget(left);
        m_row->addStretch(1);
        m_row->addWidget(right);
        m_title->lower();
        // The groups settle after the row's own resize (the add icon's edge changes the right
        // one): the title follows each of their moves.
        m_left->installEventFilter(this);
        m_right->installEventFilter(this);
    }

protected:
    void resizeEvent(QResizeEvent* /*event*/) override
    {
        // Integer arithmetic, limited to 24 to 32 pixels: a width of 480 gives 48 and so 32, a
        // width of 280 gives 28, and a width of 200 gives 20 and so 24. The edge is set before the
        // title is placed because it affects how much room the right group needs.
        m_addIcon->setEdge(std::clamp(width() / 2 / 5, 24, 32));
        placeTitle();
    }

    // The filter only observes. The event goes on to the base class and is not swallowed, so the
    // groups still handle their own moves and resizes.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((watched == m_left || watched == m_right)
            && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            placeTitle();
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    // Chooses between three places for the title by comparing its full width with the gap between
    // the groups. Take a width of 480, a left group ending at 40 and a right one starting at 360:
    // the gap runs from 48 to 352, and the centred area from 128 to 352. A title of 200 is centred
    // in those 224 pixels, one of 230 gets the whole gap of 304, and one of 310 moves below the
    // buttons.
    void placeTitle()
    {
        const QFontMetrics metrics(m_title->font());
        // Measured from the full title, not from the label's text. With the shortened text the
        // title would look narrow enough and would not return to its full form when the window
        // widens.
        const int needed = metrics.horizontalAdvance(m_fullTitle);
        // QRect::right() is the last column inside the rectangle, one less than x plus width,
        // hence the added 1.
        const int from = m_left->geometry().right() + 1 + kTitleGap;
        const int to = m_right->geometry().left() - kTitleGap;
        const int centre = width() / 2;
        // The largest half-width that stays clear of both groups when centred. It is held at zero
        // for the case where a group reaches across the centre and one of the distances turns
        // negative.
        const int half = std::max(0, std::min(centre - from, to - centre));
        const bool below = needed > to - from;
        // Changing the margins lays the row out again, which can move the groups and bring control
        // back here through the event filter. This settles because `below` depends on horizontal
        // positions alone, while the margin changes only the height, so the second pass makes the
        // same choice.
        if (below != m_below) {
            m_below = below;
            // The row grows by the title's line; the groups keep their places across.
            m_row->setContentsMargins(
                kMargin, kMargin, kMargin, kMargin + (below ? metrics.height() + kTitleGap : 0));
        }
        // The centred area spans the full height of the row, which lets the label's own alignment
        // centre the text vertically. The line below the buttons gets an exact rectangle instead,
        // measured up from the bottom margin.
        QRect area(centre - half, 0, 2 * half, height());
        if (below) {
            area = QRect(
                kMargin, height() - kMargin - metrics.height(), width() - 2 * kMargin, metrics.height());
        } else if (needed > area.width()) {
            area = QRect(from, 0, to - from, height());
        }
        m_title->setGeometry(area);
        m_title->setText(metrics.elidedText(m_fullTitle, Qt::ElideRight, area.width()));
    }

    QLabel* m_title;
    QString m_fullTitle;
    QWidget* m_left;
    QWidget* m_right;
    ScaledIcon* m_addIcon;
    QHBoxLayout* m_row;
    bool m_below = false;
};

// The confirmation of the delete actions: a title with a close button, the question, the primary
// action and "Cancel".
PopupDialogLayout* confirmDialog(
    const QString& question, const QString& action, std::function<void()> onConfirm)
{
    // The buttons are created before the layout that contains them, so their handlers share a cell
    // that receives the layout at the end. The QPointer inside does not own the dialog and turns
    // null when the dialog is destroyed.
    auto dialog = std::make_shared<QPointer<QWidget>>();
    auto* confirm = new GradientElevatedButton({}, action, [dialog, onConfirm = std::move(onConfirm)] {
        // The action runs before the dialog closes, so whatever it sends or shows happens while
        // the dialog is still open. An empty action is allowed and the button then just closes.
        if (onConfirm) {
            onConfirm();
        }
        PopupDialogLayout::closeRouteOf(*dialog);
    });
    auto* cancel = new RoundTextButton(
        {}, QStringLiteral("Cancel"), [dialog] { PopupDialogLayout::closeRouteOf(*dialog); });
    auto* layout = new PopupDialogLayout(
        new DialogTitle(QStringLiteral("Are you sure?"), QStringLiteral("menu_close_button_key"), true),
        { dialogGap(0, 18), dialogText(question, 14, QFont::Medium), dialogGap(0, 25),
            centredRow({ confirm, cancel }), dialogGap(0, 12) });
    *dialog = layout;
    return layout;
}

} // namespace

// The steps have an order to keep: services first, then the widgets, then the subscriptions. The
// listeners call rebuild(), which uses m_load, m_area and its pages without checking them, so
// these must exist before a listener can run.
ScenePresetScreen::ScenePresetScreen(
    std::shared_ptr<const AppScope> scope, std::function<void()> onLoaded, QWidget* parent)
    : QWidget(parent)
    , m_scope(std::move(scope))
    , m_onLoaded(std::move(onLoaded))
{
    setObjectName(QStringLiteral("scene_preset_screen"));
    trace(QStringLiteral("initState"));
    const AppScope& app = *m_scope;
    m_presetBloc = app.get<PresetBloc>();
    m_universeBloc = app.get<UniverseBloc>();
    m_categoryBloc = app.get<CategoryBloc>();
    m_selectionBloc = app.find<SelectionManagerBloc>();
    // Falls back to a holder registered under its base Bloc type, so the scope may provide either.
    // Only when both are absent does the lookup raise.
    if (!m_selectionBloc) {
        m_selectionBloc = app.get<SelectionHolder>();
    }
    m_presetFiles = app.get<IUserPresetFileManager>();
    m_revealer = app.find<IFileRevealer>();
    if (!m_revealer) {
        // Stays an empty function when the scope has no URL opener. Otherwise the lambda holds a
        // shared pointer, which keeps the opener alive as long as the revealer that uses it.
        SystemFileRevealer::FolderOpener openFolder;
        if (std::shared_ptr<IUrlOpener> opener = app.find<IUrlOpener>()) {
            openFolder = [opener](const QString& folderPath) { return opener->openFolder(folderPath); };
        }
        m_revealer
            = std::make_shared<SystemFileRevealer>(QDBusConnection::sessionBus(), std::move(openFolder));
    }
    // May remain null; the places that show a message then use defaultTimeoutScheduler().
    m_timeouts = app.find<ITimeoutScheduler>();

    // Starts the highlight from a preset that is already selected, but only while a universe is
    // selected too. Otherwise m_selected is empty, selectionChanged() is true and the button reads
    // "Load".
    if (std::holds_alternative<UniverseSelectedState>(m_universeBloc->state())) {
        if (const auto* selected = std::get_if<PresetSelectedState>(&m_presetBloc->state())) {
            m_selected = selected->preset;
        }
    }
    m_workflow = ScenePresetWorkflow::fromContext(app);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(0);

    QPointer<ScenePresetScreen> self(this);
    // Adapts a member coroutine to a plain button callback. A callback cannot wait for the task,
    // so it is started detached, and the pointer is tested at the moment of the click and not when
    // the button is made.
    const auto later = [self](QCoro::Task<void> (ScenePresetScreen::*flow)()) {
        return [self, flow] {
            if (self) {
                startDetached((self.data()->*flow)());
            }
        };
    };
    auto* title = new QLabel(QString::fromLatin1(kTitle));
    title->setObjectName(QStringLiteral("menu_presets_title"));
    QFont titleFont(QString::fromLatin1(AppTheme::kFontFamily));
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(MainColors::ultraLight.name()));

    auto* left = new QWidget();
    auto* leftRow = new QHBoxLayout(left);
    leftRow->setContentsMargins(0, 0, 0, 0);
    leftRow->setSpacing(4);
    // The icon-only buttons name what they do under the pointer.
    const auto tipped = [](QWidget* button, const char* tip) {
        button->setToolTip(QString::fromLatin1(tip));
        return button;
    };
    leftRow->addWidget(tipped(new CircleButton(QString::fromLatin1(kCloseButtonKey),
                                  new ScaledIcon(QStringLiteral(":/assets/images/icon_add_32.png"), 24, 45),
                                  later(&ScenePresetScreen::onExit), kDiscSize),
        "Close"));
    if (Util::isDeveloper()) {
        leftRow->addWidget(
            tipped(new MyIconButton(QString::fromLatin1(kDeleteAllButtonKey),
                       IconView::glyph(QStringLiteral("delete_sweep"), MainColors::ultraLight, 24),
                       later(&ScenePresetScreen::deleteAllWithDialog)),
                "Delete all presets"));
    }
    auto* right = new QWidget();
    auto* rightRow = new QHBoxLayout(right);
    rightRow->setContentsMargins(0, 0, 0, 0);
    rightRow->setSpacing(4);
    rightRow->addWidget(tipped(new MyIconButton(QString::fromLatin1(kImportButtonKey),
                                   IconView::glyph(QStringLiteral("file_upload"), MainColors::ultraLight, 24),
                                   [self] {
                                       if (self) {
                                           startDetached(pickAndInstallPreset(self, self->m_scope));
                                       }
                                   }),
        "Import a preset file"));
    rightRow->addWidget(
        tipped(new MyIconButton(QString::fromLatin1(kCopyButtonKey),
                   IconView::glyph(QStringLiteral("content_copy"), MainColors::ultraLight, 24),
                   later(&ScenePresetScreen::createCopy)),
            "Copy the preset"));
    // Kept in a variable because two objects use it: the button shows it and HeaderRow changes its
    // edge as the window is resized.
    auto* addIcon = new ScaledIcon(QStringLiteral(":/assets/images/icon_add_32.png"), 32);
    rightRow->addWidget(tipped(
        new MyIconButton(QString::fromLatin1(kAddButtonKey), addIcon, later(&ScenePresetScreen::createEmpty)),
        "New preset"));
    column->addWidget(new HeaderRow(title, left, right, addIcon, this));

    // Holds the three alternative pages, of which rebuild() makes one current. The stretch factor
    // given below lets this area take the height that the header and the load row leave over.
    m_area = new QStackedWidget(this);
    m_noUniverse = new QLabel(QString::fromLatin1(kNoUniverse));
    m_noUniverse->setObjectName(QStringLiteral("menu_presets_no_universe"));
    m_noUniverse->setAlignment(Qt::AlignCenter);
    m_noUniverse->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(MainColors::light1.name()));
    m_loading = new LoadingIndicator(nullptr, Qt::transparent);
    m_loading->setObjectName(QStringLiteral("menu_presets_loading"));
    m_list = new ExpansionList(*m_presetBloc);
    m_area->addWidget(m_noUniverse);
    m_area->addWidget(m_loading);
    m_area->addWidget(m_list);
    column->addWidget(m_area, 1);

    // The load event is sent while the screen still exists, and the callback is copied to a local
    // before closing, since closing may destroy the screen together with m_onLoaded. The callback
    // runs last, after the route has been closed.
    m_load = new GradientElevatedButton(QString::fromLatin1(kLoadButtonKey), QStringLiteral("Load"), [self] {
        if (!self) {
            return;
        }
        self->onLoadSelected();
        const std::function<void()> onLoaded = self->m_onLoaded;
        self->closeScreen();
        if (onLoaded) {
            onLoaded();
        }
    });
    auto* loadRow = new QHBoxLayout();
    loadRow->setContentsMargins(16, 8, 16, 0);
    loadRow->addStretch(1);
    loadRow->addWidget(m_load);
    loadRow->addStretch(1);
    column->addLayout(loadRow);

    m_subscriptions.push_back(m_presetBloc->listen([this](const PresetStates& state) {
        // Only a selected state moves the highlight. In other states, such as during a reload,
        // m_selected keeps its last value while rebuild() still refreshes the page.
        if (const auto* selected = std::get_if<PresetSelectedState>(&state)) {
            trace(QStringLiteral("PresetSelectedState received"));
            m_selected = selected->preset;
        }
        rebuild();
    }));
    m_subscriptions.push_back(m_universeBloc->listen([this](const UniverseStates& /*state*/) { rebuild(); }));
    m_subscriptions.push_back(m_categoryBloc->listen([this](const CategoryStates& /*state*/) { rebuild(); }));
    m_subscriptions.push_back(m_workflow->listen([this](const ScenePresetWorkflowState& state) {
        // Returns without rebuilding, as the screen is on its way out and may not outlive the
        // close.
        if (state.exited) {
            closeScreen();
            return;
        }
        rebuild();
    }));
    // Shows the states as they are now, without depending on a holder to announce a change first.
    rebuild();
    trace(QStringLiteral("initState end"));
}

ScenePresetScreen::~ScenePresetScreen()
{
    // The listeners capture a plain `this`, so their subscriptions are released before the members
    // they read are destroyed.
    m_subscriptions.clear();
}

QCoro::Task<void> ScenePresetScreen::open(
    QWidget* context, std::shared_ptr<const AppScope> scope, std::function<void()> onLoaded)
{
    auto* screen = new ScenePresetScreen(scope, std::move(onLoaded));
    auto closed = PopupDialogLayout::open(context, screen, true, scope);
    co_await std::move(closed);
}

QSize ScenePresetScreen::sizeHint() const
{
    return kScreenSize;
}

QWidget* ScenePresetScreen::listArea() const
{
    return m_area->currentWidget();
}

void ScenePresetScreen::paintEvent(QPaintEvent* /*event*/)
{
    paintDialogSurface(*this);
}

// Closes the route directly, without the workflow's exit. It is meant for the two moments when
// nothing has to be put back: after a load, and once the workflow reports that it has exited.
void ScenePresetScreen::closeScreen()
{
    PopupDialogLayout::closeRouteOf(this);
}

void ScenePresetScreen::closeEvent(QCloseEvent* event)
{
    event->ignore();
    startDetached(onExit());
}

bool ScenePresetScreen::selectionChanged() const
{
    // The order of the tests matters: both optionals are checked before either is dereferenced.
    return !loadedPreset() || !m_selected || idOf(*loadedPreset()) != idOf(*m_selected);
}

std::optional<Universe> ScenePresetScreen::selectedUniverse() const
{
    if (const auto* selected = std::get_if<UniverseSelectedState>(&m_universeBloc->state())) {
        return selected->universe;
    }
    return std::nullopt;
}

// An empty result makes the create and overwrite handlers drop the request without a message, for
// example when the preset holder is reloading as the user confirms a name.
std::optional<Universe> ScenePresetScreen::universeForCreate() const
{
    if (!std::holds_alternative<PresetSelectedState>(m_presetBloc->state())) {
        return std::nullopt;
    }
    return selectedUniverse();
}

// Returns a filtered copy in the holder's own order, which rebuild() relies on when it takes the
// first entry as the new highlight. An unloaded or absent list gives an empty result, so callers
// need no separate check.
PresetList ScenePresetScreen::universePresets(const Universe& universe) const
{
    PresetList kept;
    const PresetLoadedState* loaded = loadedStateOf(m_presetBloc->state());
    if (loaded == nullptr || !loaded->presets) {
        return kept;
    }
    const QString tag = universe.tag().value_or(QString());
    std::copy_if(loaded->presets->begin(), loaded->presets->end(), std::back_inserter(kept),
        [&](const Preset& preset) { return preset.data().tags().containsValue(SRAliasTag::universe, tag); });
    return kept;
}

// The button label is updated first because it applies to whichever page follows. The tests then
// go from the most basic need to the list itself: no universe, then states that are not ready,
// then the groups. Every path emits rebuilt() once.
void ScenePresetScreen::rebuild()
{
    m_load->setLabel(selectionChanged() ? QStringLiteral("Load") : QStringLiteral("Reload"));
    const std::optional<Universe> universe = selectedUniverse();
    if (!universe) {
        m_area->setCurrentWidget(m_noUniverse);
        Q_EMIT rebuilt();
        return;
    }
    if (!std::holds_alternative<PresetSelectedState>(m_presetBloc->state())
        || !std::holds_alternative<CategoryLoadedState>(m_categoryBloc->state())) {
        m_area->setCurrentWidget(m_loading);
        Q_EMIT rebuilt();
        return;
    }
    const PresetList presets = universePresets(*universe);
    // True only when the highlighted preset belongs to the universe on show, since m_selected can
    // still point into the previous one.
    const bool highlighted = m_selected
        && std::any_of(presets.begin(), presets.end(),
            [this](const Preset& preset) { return idOf(preset) == idOf(*m_selected); });
    // The new highlight is requested and not assigned: the listener stores it when the selected
    // state arrives and rebuilds, and the preset is then found in the list, so the request is not
    // repeated. In an empty universe there is nothing to move to and m_selected stays as it was.
    if (!presets.empty() && !highlighted) {
        // After a universe switch the highlight moves into the new universe.
        m_presetBloc->add(PresetSelectEvent(presets.front()));
    }
    m_list->setGroups(getPresetsAsList());
    m_area->setCurrentWidget(m_list);
    Q_EMIT rebuilt();
}

// Makes one group per category in the category holder's order, including those that end up without
// items. The result is empty while the categories, the presets or the universe are missing.
std::vector<ExpansionListItemViewModel> ScenePresetScreen::getPresetsAsList() const
{
    std::vector<ExpansionListItemViewModel> groups;
    const auto* categories = std::get_if<CategoryLoadedState>(&m_categoryBloc->state());
    const PresetLoadedState* loaded = loadedStateOf(m_presetBloc->state());
    const std::optional<Universe> universe = selectedUniverse();
    if (categories == nullptr || loaded == nullptr || !universe) {
        return groups;
    }
    const PresetList presets = universePresets(*universe);
    // The callbacks call non-const methods although this method is const. They go through a
    // QPointer because the items are handed to the list and may be triggered later.
    QPointer<ScenePresetScreen> self(const_cast<ScenePresetScreen*>(this));
    for (std::size_t i = 0; i < categories->categories.size(); ++i) {
        const QString name = categories->categories.at(i).name();
        // The key takes the category's position in the holder's list. The expanded flag looks at
        // the holder's whole preset list, not at this group, so the groups of one pass share the
        // same value.
        ExpansionListItemViewModel group { .title = name,
            .key = QStringLiteral("menu_presets_category_button_%1_key").arg(i),
            .isExpanded = loaded->presets && !loaded->presets->empty(),
            .items = {} };
        int j = 0;
        for (const Preset& preset : presets) {
            // The match is exact and case-sensitive, against the capitalised category value. A
            // preset whose value matches no loaded category gets no row.
            if (groupOf(preset) != name) {
                continue;
            }
            // The universe is copied for the rename callback, so a rename refers to the universe
            // this row was listed under even if the selection has moved on since.
            const Universe listUniverse = *universe;
            // The key number counts within the group in the holder's order, before sorting, so it
            // does not tell the position on screen. "Zebra" followed by "alpha" get 0 and 1, and
            // are then shown as "alpha" (1) and "Zebra" (0).
            group.items.push_back({ .title = nameOf(preset),
                .key = QStringLiteral("menu_presets_category_preset_button_%1_key").arg(j++),
                .isFactory = preset.isFactory(),
                .isSelected = m_selected && idOf(*m_selected) == idOf(preset),
                .onRename =
                    [self, listUniverse, preset](const QString& newName) {
                        if (self) {
                            self->onRename(listUniverse, preset, newName);
                        }
                    },
                .onDelete =
                    [self, preset] {
                        if (self) {
                            startDetached(self->deleteWithDialog(preset));
                        }
                    },
                .onSelect =
                    [self, preset] {
                        if (self) {
                            self->onSelect(preset);
                        }
                    },
                .onReveal =
                    [self, preset] {
                        if (self) {
                            startDetached(self->revealPresetInExplorer(preset));
                        }
                    } });
        }
        // Sorts by title without regard to case. Being stable, it leaves titles that differ only
        // in case in the holder's order, so rows do not swap places between rebuilds.
        std::stable_sort(group.items.begin(), group.items.end(),
            [](const SubExpansionListItemViewModel& a, const SubExpansionListItemViewModel& b) {
                return a.title.toLower() < b.title.toLower();
            });
        groups.push_back(std::move(group));
    }
    return groups;
}

void ScenePresetScreen::onSelect(const Preset& preset)
{
    trace(QStringLiteral("onSelect displayName:") + nameOf(preset) + QStringLiteral(" presetId:")
        + idOf(preset));
    m_presetBloc->add(PresetSelectEvent(preset));
}

// Reads the universe and the preset together from the holder's selected state and not from
// m_selected, so the two belong to the same selection. In other states nothing is sent.
void ScenePresetScreen::onLoadSelected()
{
    trace(QStringLiteral("onLoadSelected"));
    const auto* selected = std::get_if<PresetSelectedState>(&m_presetBloc->state());
    if (selected == nullptr) {
        return;
    }
    trace(QStringLiteral("onLoadSelected displayName:") + nameOf(selected->preset));
    UsageTracker::instance().report(UsageEvent::PresetLoad, UsageTrackerData(nameOf(selected->preset)));
    m_selectionBloc->add(SelectionManagerSelectEvent(selected->universe, selected->preset, false));
}

QCoro::Task<void> ScenePresetScreen::onExit()
{
    // The screen closes on the workflow's `exited`.
    return m_workflow->exit();
}

// The preset is taken by value because a coroutine parameter has to stay valid across the wait,
// while a reference could outlive the list row that supplied it.
QCoro::Task<void> ScenePresetScreen::deleteWithDialog(Preset preset)
{
    const PresetLoadedState* loaded = loadedStateOf(m_presetBloc->state());
    // The list as the dialog was built.
    const std::size_t count = loaded != nullptr && loaded->presets ? loaded->presets->size() : 0;
    QPointer<ScenePresetScreen> self(this);
    auto* dialog = confirmDialog(QStringLiteral("Do you want to delete this preset?"),
        QStringLiteral("Delete"), [self, count, preset] {
            if (!self) {
                return;
            }
            // The count covers the holder's list across universes, as it was when the dialog
            // opened. With one preset left a message replaces the deletion, and the confirmation
            // dialog still closes afterwards.
            if (count == 1) {
                SnackBar::showMessage(self, QString::fromLatin1(kLastPreset),
                    self->m_timeouts ? *self->m_timeouts : defaultTimeoutScheduler());
                return;
            }
            self->onDelete(preset);
        });
    // Waiting here only keeps the flow running until the dialog is closed. The deletion itself has
    // already happened in the confirm callback.
    auto closed = PopupDialogLayout::open(this, dialog);
    co_await std::move(closed);
}

void ScenePresetScreen::onDelete(const Preset& preset)
{
    trace(QStringLiteral("onDelete displayName:") + nameOf(preset) + QStringLiteral(" presetId:")
        + idOf(preset));
    UsageTracker::instance().report(UsageEvent::PresetDeleted);
    m_presetBloc->add(PresetDeletedEvent(idOf(preset)));
    // The workflow gets the same id as the holder, because loadedPreset() reads from its state and
    // not from the preset holder.
    m_workflow->followDeleted({ idOf(preset) });
}

// `preset` is the copy captured when the row was built, so its name is still the old one and can
// be reported next to the new one.
void ScenePresetScreen::onRename(const Universe& universe, const Preset& preset, const QString& newName)
{
    trace(QStringLiteral("onRename displayName:") + nameOf(preset) + QStringLiteral(" presetId:")
        + idOf(preset));
    UsageTracker::instance().report(UsageEvent::PresetRenamed,
        UsageTrackerData(
            QStringLiteral("Old name: ") + nameOf(preset) + QStringLiteral(", New name: ") + newName));
    m_presetBloc->add(PresetRenamedEvent(universe, idOf(preset), newName));
    m_workflow->followRenamed(idOf(preset), newName);
}

// The dialog starts with the highlighted preset's name, or an empty one without a highlight, and
// reports back through one of two callbacks: a new name, or an existing preset to overwrite.
QCoro::Task<void> ScenePresetScreen::createCopy()
{
    QPointer<ScenePresetScreen> self(this);
    auto* dialog = new CreatePresetScreenV2(
        QString::fromLatin1(kCopyTitle), m_selected ? nameOf(*m_selected) : QString(), *m_presetBloc,
        *m_universeBloc,
        [self](const Universe& universe, const QString& name) {
            if (self) {
                self->onCreateCopy(universe, name);
            }
        },
        [self](const Universe& universe, const QString& name, const Preset& presetToOverwrite) {
            if (self) {
                self->onOverwriteCopy(universe, name, presetToOverwrite);
            }
        });
    auto closed = CreatePresetScreenV2::open(this, dialog);
    co_await std::move(closed);
}

// Runs like createCopy() but starts with no name, and its callbacks send the events that produce
// an empty preset.
QCoro::Task<void> ScenePresetScreen::createEmpty()
{
    QPointer<ScenePresetScreen> self(this);
    auto* dialog = new CreatePresetScreenV2(
        QString::fromLatin1(kEmptyTitle), QString(), *m_presetBloc, *m_universeBloc,
        [self](const Universe& universe, const QString& name) {
            if (self) {
                self->onCreateEmpty(universe, name);
            }
        },
        [self](const Universe& universe, const QString& name, const Preset& presetToOverwrite) {
            if (self) {
                self->onOverwriteEmpty(universe, name, presetToOverwrite);
            }
        });
    auto closed = CreatePresetScreenV2::open(this, dialog);
    co_await std::move(closed);
}

// The universe handed over by the dialog is ignored, here and in the three handlers below. The
// current one is read again on confirmation, together with the check that a preset is selected.
// The event carries a universe and a name, but no source preset.
void ScenePresetScreen::onCreateCopy(const Universe& /*universe*/, const QString& newPresetName)
{
    if (const std::optional<Universe> universe = universeForCreate()) {
        m_presetBloc->add(PresetCreatedEvent(*universe, newPresetName));
    }
}

void ScenePresetScreen::onOverwriteCopy(
    const Universe& /*universe*/, const QString& newPresetName, const Preset& presetToOverwrite)
{
    if (const std::optional<Universe> universe = universeForCreate()) {
        m_presetBloc->add(PresetOverwriteEvent(*universe, newPresetName, presetToOverwrite));
    }
}

void ScenePresetScreen::onCreateEmpty(const Universe& /*universe*/, const QString& newPresetName)
{
    if (const std::optional<Universe> universe = universeForCreate()) {
        m_presetBloc->add(PresetCreatedEmptyEvent(*universe, newPresetName));
    }
}

void ScenePresetScreen::onOverwriteEmpty(
    const Universe& /*universe*/, const QString& newPresetName, const Preset& presetToOverwrite)
{
    if (const std::optional<Universe> universe = universeForCreate()) {
        m_presetBloc->add(PresetOverwriteWithEmptyEvent(*universe, newPresetName, presetToOverwrite));
    }
}

QCoro::Task<void> ScenePresetScreen::deleteAllWithDialog()
{
    QPointer<ScenePresetScreen> self(this);
    auto* dialog = confirmDialog(
        QStringLiteral("Do you want to delete all user presets?"), QStringLiteral("Delete All"), [self] {
            if (self) {
                self->deleteAllUserPresetsDialog();
            }
        });
    auto closed = PopupDialogLayout::open(this, dialog);
    co_await std::move(closed);
}

// Opens no dialog despite its name: it is the work behind the confirmation in
// deleteAllWithDialog(). It covers the selected universe only and leaves factory presets alone.
void ScenePresetScreen::deleteAllUserPresetsDialog()
{
    const std::optional<Universe> universe = selectedUniverse();
    if (loadedStateOf(m_presetBloc->state()) == nullptr || !universe) {
        return;
    }
    const PresetList presets = universePresets(*universe);
    PresetList users;
    std::copy_if(presets.begin(), presets.end(), std::back_inserter(users),
        [](const Preset& preset) { return !preset.isFactory(); });
    // Equal sizes mean that no factory preset was filtered out. With two factory and three user
    // presets the three are deleted; with three user presets alone, one is taken off the list and
    // two are deleted. A single user preset leaves nothing to delete.
    if (users.size() == presets.size() && !users.empty()) {
        // Without factory presets the universe keeps one, the loaded one where it can: the preset
        // holder has nothing to select in an empty universe.
        const auto loaded = std::find_if(users.begin(), users.end(),
            [this](const Preset& preset) { return loadedPreset() && idOf(preset) == idOf(*loadedPreset()); });
        // Erasing from `users` spares the preset, as this is the list of those to delete. Without
        // a loaded preset among them the first is spared, which exists because the list was found
        // not to be empty.
        users.erase(loaded != users.end() ? loaded : users.begin());
    }
    // The ids are collected so that the workflow is told once about the whole batch, after the
    // individual delete events are sent.
    QSet<QString> deleted;
    for (const Preset& preset : users) {
        deleted.insert(idOf(preset));
        m_presetBloc->add(PresetDeletedEvent(idOf(preset)));
    }
    m_workflow->followDeleted(deleted);
}

QCoro::Task<void> ScenePresetScreen::revealPresetInExplorer(Preset preset)
{
    const QString id = idOf(preset);
    // The id becomes a file name.
    SafePath::requireAssetId(id);
    const QString fileName = id + QStringLiteral(".srpreset");
    // Local copies keep the services alive in the coroutine frame. After the first wait the screen
    // may be destroyed, so the code from there on reads no member.
    const std::shared_ptr<IUserPresetFileManager> files = m_presetFiles;
    const std::shared_ptr<IFileRevealer> revealer = m_revealer;
    // The message outlives the screen: the file manager may answer after it closed.
    const std::shared_ptr<ITimeoutScheduler> timeouts = m_timeouts;
    // Created before the first wait because window() needs the screen. It is declared after
    // `timeouts`, so the scheduler it was given outlives it.
    SnackBarMessenger messenger(window(), timeouts ? *timeouts : defaultTimeoutScheduler());
    auto checking = files->existsFile(fileName);
    const bool exists = co_await std::move(checking);
    // With no file under this id the flow ends without a message.
    if (!exists) {
        co_return;
    }
    auto resolving = files->getFile(fileName);
    const QString path = co_await std::move(resolving);
    auto revealing = revealer->reveal(path);
    const UrlOpening revealed = co_await std::move(revealing);
    // Unless a file manager showed it, the user still learns where to find the file.
    const LinkNotice notice { QString::fromLatin1(kNoFileManager),
        QString::fromLatin1(kFileManagerMayNotOpen) };
    notice.show(messenger, revealed, QDir::toNativeSeparators(path));
}

} // namespace sonorell
