#include "features/drawer/view/dev_menu/database_summary_widget.h"

#include "common/exception_handling/base_exception.h"
#include "common/models/user/user.h"
#include "common/repositories/user/i_user_repository.h"
#include "common/utils/logging/database_dumper.h"
#include "common/utils/task_utils.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/indicators/loading_indicator.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>

namespace sonorell {

DatabaseSummaryWidget::DatabaseSummaryWidget(
    std::shared_ptr<IUserRepository> users, std::shared_ptr<Db> db, QWidget* parent)
    : QWidget(parent)
    , m_users(std::move(users))
    , m_db(std::move(db))
    , m_stack(new QStackedLayout(this))
    , m_loading(new LoadingIndicator())
    , m_text(dialogText({}, 13, QFont::Normal, Qt::AlignLeft))
{
    setObjectName(QStringLiteral("database_summary"));
    m_loading->setMinimumHeight(120);
    m_text->setObjectName(QStringLiteral("database_summary_text"));
    m_text->setContentsMargins(16, 4, 16, 4);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(13);
    m_text->setFont(mono);
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_text);
    startDetached(load());
}

QCoro::Task<QString> DatabaseSummaryWidget::summary(
    std::shared_ptr<IUserRepository> users, std::shared_ptr<Db> db)
{
    if (!users) {
        throw SRException(QStringLiteral("No user repository is provided."));
    }
    auto reading = users->getCurrentUser();
    const User user = co_await std::move(reading);
    if (!db) {
        throw SRException(QStringLiteral("No database is open."));
    }
    co_return QStringLiteral("User: ") + user.userName().value_or(QString()) + QStringLiteral("\nEmail: ")
        + user.email() + QStringLiteral("\nDatabase:\n") + DatabaseDumper(*db).getStatisticsString();
}

bool DatabaseSummaryWidget::isLoading() const
{
    return m_stack->currentWidget() == m_loading;
}

QCoro::Task<void> DatabaseSummaryWidget::load()
{
    QPointer<DatabaseSummaryWidget> self(this);
    QString text;
    QString error;
    try {
        auto asking = summary(m_users, m_db);
        text = co_await std::move(asking);
    } catch (...) {
        error = errorText(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    if (!error.isNull()) {
        m_text->setText(QStringLiteral("Error loading database summary: ") + error);
    } else {
        m_text->setText(text.isEmpty() ? QStringLiteral("No database information found") : text);
    }
    m_stack->setCurrentWidget(m_text);
}

} // namespace sonorell
