/*
 * Lists the available music and lets one be started or paused by a click, with a combat switch
 * above and a control panel for mood and intensity below. The widgets keep no playing state of
 * their own: switch, panel and rows pass their input to the screen state, and its changed signal
 * leads to rebuild(), which makes the rows anew. Until the state has a music list, the loading
 * indicator is shown.
 */
#include "features/drawer/view/dev_menu/play_music_screen.h"

#include "common/constants/main_colors.h"
#include "common/utils/task_utils.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/theme/app_theme.h"
#include "features/drawer/view/dev_menu/dev_menu_control_panel_container_view.h"
#include "features/soundboard/view/catalog_widgets.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace sonorell {

namespace {

constexpr int kIconSize = 28;

} // namespace

// The icon is settled here for the life of the row; a change of the current music shows up because
// the screen replaces its rows. The code doubles as the object name, so a row can be found by it.
PlayMusicRow::PlayMusicRow(
    const QString& name, const QString& aliasProductionCode, bool playing, QWidget* parent)
    : QAbstractButton(parent)
    , m_code(aliasProductionCode)
    , m_playing(playing)
{
    setText(name);
    setObjectName(aliasProductionCode);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PlayMusicRow::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(MainColors::ultraLight);
    // At 200 by 44 pixels the icon starts at x 156 and y 8. The text then runs from 16 over a
    // width of 132 to 148, which leaves 8 pixels before the icon, and a longer name is elided to
    // that same width.
    const QRectF icon(width() - 16 - kIconSize, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
    painter.drawText(QRectF(16, 0, icon.left() - 24, height()), Qt::AlignVCenter | Qt::AlignLeft,
        painter.fontMetrics().elidedText(text(), Qt::ElideRight, static_cast<int>(icon.left()) - 24));
    AppIcons::paintGlyph(painter, icon,
        m_playing ? QStringLiteral("pause_circle_filled") : QStringLiteral("play_circle_filled"),
        MainColors::ultraLight);
}

PlayMusicScreen::PlayMusicScreen(
    std::shared_ptr<const AppScope> scope, PlayMusicCollaborators collaborators, QWidget* parent)
    : DevScreenFrame(QString::fromLatin1(kTitle), parent)
    , m_state(new PlayMusicScreenState(std::move(collaborators), this))
{
    setObjectName(QStringLiteral("play_music_screen"));
    auto* combatLabel = new QLabel(QString::fromLatin1(kCombat));
    combatLabel->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(MainColors::ultraLight.name()));
    addHeaderAction(combatLabel);
    m_combat = new CatalogSwitch();
    m_combat->setObjectName(QStringLiteral("dev_music_combat_switch"));
    addHeaderAction(m_combat);
    connect(m_combat, &QAbstractButton::toggled, m_state, &PlayMusicScreenState::setCombat);

    m_area = new QStackedWidget();
    m_loading = new LoadingIndicator(nullptr, Qt::transparent);
    m_area->addWidget(m_loading);
    m_list = new QWidget();
    m_listColumn = new QVBoxLayout(m_list);
    m_listColumn->setContentsMargins(8, 0, 8, 0);
    m_listColumn->setSpacing(0);
    m_area->addWidget(devScrollArea(m_list));
    body()->addWidget(m_area, 1);

    PlayMusicScreenState* state = m_state;
    m_panel = new DevMenuControlPanelContainerView(
        std::move(scope), [state](int mood) { state->updateMood(mood); },
        [state](double intensity) { state->updateIntensity(intensity); });
    body()->addWidget(m_panel);

    // Connected before loading starts, so that a change signalled during loadMusic() is not
    // missed.
    connect(m_state, &PlayMusicScreenState::changed, this, &PlayMusicScreen::rebuild);
    rebuild();
    startDetached(m_state->loadMusic());
}

QCoro::Task<void> PlayMusicScreen::open(QWidget* context, std::shared_ptr<const AppScope> scope)
{
    // The scope is copied here because the call below still needs it. If making the collaborators
    // throws, no screen is opened.
    auto* screen = new PlayMusicScreen(scope, PlayMusicCollaborators::fromScope(*scope));
    auto closed = DevScreenFrame::open(context, screen, std::move(scope));
    co_await std::move(closed);
}

bool PlayMusicScreen::isLoadingShown() const
{
    return m_area->currentWidget() == m_loading;
}

void PlayMusicScreen::rebuild()
{
    const QList<MusicAlias>& musics = m_state->musicList();
    // An empty list counts as still loading, so a finished load without any music keeps the
    // indicator too.
    if (musics.isEmpty()) {
        m_area->setCurrentWidget(m_loading);
        return;
    }
    qDeleteAll(m_rows);
    m_rows.clear();
    // Deleting a row also removes its layout item, so what is left here is the closing stretch.
    // Without this loop a further stretch would be added at each rebuild.
    while (QLayoutItem* item = m_listColumn->takeAt(0)) {
        delete item;
    }
    for (const MusicAlias& alias : musics) {
        const QString code = alias.aliasModel().aliasProductionCode();
        auto* row = new PlayMusicRow(alias.aliasModel().name(), code, m_state->currentCode() == code, m_list);
        QPointer<PlayMusicScreenState> state(m_state);
        connect(row, &QAbstractButton::clicked, this, [state, code] {
            if (state) {
                startDetached(state->playOrPause(code));
            }
        });
        m_rows << row;
        m_listColumn->addWidget(row);
    }
    m_listColumn->addStretch(1);
    // Index 1 is the scroll area around m_list; m_list itself is not a page of the stack.
    m_area->setCurrentWidget(m_area->widget(1));
}

} // namespace sonorell
