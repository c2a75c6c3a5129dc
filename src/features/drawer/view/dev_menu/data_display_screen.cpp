#include "features/drawer/view/dev_menu/data_display_screen.h"

#include "common/constants/main_colors.h"
#include "common/exception_handling/exception_support.h"
#include "common/persistence/db.h"
#include "common/utils/task_utils.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/modal/modal_layer.h"
#include "features/drawer/utils/db_table_model.h"
#include "features/drawer/utils/db_table_reader.h"
#include "features/drawer/view/dev_menu/dev_list_widgets.h"
#include "utils/service_locator/service_locator.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScroller>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace sonorell {

DataDisplayScreen::DataDisplayScreen(
    QString tableName, std::optional<PresetSelectedState> presetState, QWidget* parent)
    : QWidget(parent)
    , m_tableName(std::move(tableName))
    , m_presetState(std::move(presetState))
    , m_stack(new QStackedWidget(this))
    , m_loading(new LoadingIndicator(nullptr, Qt::transparent))
    , m_message(devText({}, 15))
    , m_tree(new QTreeView())
{
    setObjectName(QStringLiteral("data_display_screen"));
    m_message->setAlignment(Qt::AlignCenter);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setIndentation(20);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The style's own branch arrows serve as chevrons; it draws no guide lines.
    m_tree->setStyleSheet(QStringLiteral("QTreeView { background: transparent; color: %1; }")
                              .arg(MainColors::ultraLight.name()));
    // The tree follows a drag of the mouse as it follows a touch.
    QScroller::grabGesture(m_tree->viewport(), QScroller::LeftMouseButtonGesture);
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_message);
    m_stack->addWidget(m_tree);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->addWidget(m_stack);
    startDetached(load());
}

DataDisplayScreen::~DataDisplayScreen() = default;

QCoro::Task<QList<OrderedTextMap>> DataDisplayScreen::fetchTableData(QString tableName)
{
    const std::shared_ptr<Db> db = ServiceLocator::instance().get<Db>();
    co_return DbTableReader::read(*db, tableName, m_presetState ? &*m_presetState : nullptr);
}

QCoro::Task<void> DataDisplayScreen::load()
{
    QPointer<DataDisplayScreen> self(this);
    m_stack->setCurrentWidget(m_loading);
    std::optional<QString> failure;
    QList<OrderedTextMap> rows;
    try {
        rows = co_await fetchTableData(m_tableName);
    } catch (const ExceptionBase& error) {
        failure = error.toString();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        showMessage(QStringLiteral("Error: ") + *failure);
        co_return;
    }
    if (rows.isEmpty()) {
        showMessage(QString::fromLatin1(kNoData));
        co_return;
    }
    m_model = DbTableModel::build(m_tableName, rows);
    m_tree->setModel(m_model.get());
    m_stack->setCurrentWidget(m_tree);
}

QCoro::Task<void> DataDisplayScreen::open(
    QWidget* context, QString tableName, std::optional<PresetSelectedState> presetState)
{
    auto* screen = new DataDisplayScreen(std::move(tableName), std::move(presetState));
    ModalRouteOptions options;
    options.barrierDismissible = true;
    auto closed = ModalLayer::of(context)->open(screen, options);
    co_await std::move(closed);
}

QSize DataDisplayScreen::sizeHint() const
{
    constexpr int kMargin = 24;
    const QWidget* route = parentWidget();
    return route != nullptr ? route->size() - QSize(2 * kMargin, 2 * kMargin) : QSize(480, 640);
}

bool DataDisplayScreen::isLoading() const
{
    return m_stack->currentWidget() == m_loading;
}

QString DataDisplayScreen::messageText() const
{
    return m_stack->currentWidget() == m_message ? m_message->text() : QString();
}

void DataDisplayScreen::showMessage(const QString& text)
{
    m_message->setText(text);
    m_stack->setCurrentWidget(m_message);
}

void DataDisplayScreen::paintEvent(QPaintEvent* /*event*/)
{
    QPainter(this).fillRect(rect(), MainColors::dark);
}

} // namespace sonorell
