#include "features/drawer/view/dev_menu/build_screen.h"

#include "common/data_providers/build_info_provider/build_info_provider.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "common/widgets/indicators/app_scroll_behavior.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/theme/app_theme.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QTableWidget>

namespace sonorell {

namespace {

QFont factFont()
{
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPointSize(12);
    return font;
}

} // namespace

BuildScreen::BuildScreen(QWidget* parent)
    : QWidget(parent)
    , m_stack(new QStackedLayout(this))
    , m_loading(new LoadingIndicator())
    , m_empty(dialogText(QStringLiteral("No build information available."), 16, QFont::Normal))
    , m_table(new QTableWidget(0, 2))
    , m_dialog(new PopupDialogLayout(
          new DialogTitle(QStringLiteral("Build Information"), QStringLiteral("menu_build_close_key")),
          { m_table }))
{
    setObjectName(QStringLiteral("build_screen"));
    m_empty->setObjectName(QStringLiteral("build_empty"));
    m_table->setObjectName(QStringLiteral("build_table"));
    m_table->setHorizontalHeaderLabels({ QString(), QString() });
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setShowGrid(false);
    m_table->setWordWrap(true);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setStyleSheet(AppScrollBehavior::thinScrollBarStyle()
        + QStringLiteral(" QTableWidget { background: transparent; color: white; }"));
    m_table->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView { background: transparent; } QHeaderView::section { background: "
                       "transparent; border: none; }"));
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setMinimumHeight(360);
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_dialog);
    m_stack->setCurrentWidget(m_loading);
}

bool BuildScreen::isLoading() const
{
    return m_stack->currentWidget() == m_loading;
}

QCoro::Task<void> BuildScreen::load()
{
    QPointer<BuildScreen> self(this);
    auto asking = BuildInfoProvider::instance().getBuildInfo();
    OrderedTextMap facts = co_await std::move(asking);
    if (self) {
        showFacts(facts);
    }
}

void BuildScreen::showFacts(const std::optional<OrderedTextMap>& facts)
{
    if (!facts || facts->isEmpty()) {
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    m_table->setRowCount(static_cast<int>(facts->size()));
    int row = 0;
    for (const auto& [key, value] : *facts) {
        auto* keyItem = new QTableWidgetItem(key);
        keyItem->setFont(factFont());
        auto* valueItem = new QTableWidgetItem(value.toString());
        valueItem->setFont(factFont());
        valueItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(row, 0, keyItem);
        m_table->setItem(row, 1, valueItem);
        ++row;
    }
    applyRowHeights();
    m_stack->setCurrentWidget(m_dialog);
}

void BuildScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyRowHeights();
}

void BuildScreen::applyRowHeights()
{
    // On narrow windows the rows are tall enough for a long value to wrap.
    const bool narrow = window()->width() < kNarrowWidth;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (narrow) {
            m_table->setRowHeight(row, kNarrowRowHeight);
        } else {
            m_table->resizeRowToContents(row);
        }
    }
}

QCoro::Task<void> BuildScreen::open(QWidget* context)
{
    auto* screen = new BuildScreen();
    auto closed = PopupDialogLayout::open(context, screen);
    co_await screen->load();
    co_await std::move(closed);
}

} // namespace sonorell
