#pragma once

#include <QString>
#include <QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedLayout;

namespace sonorell {

class Db;
class IUserRepository;
class LoadingIndicator;

// The current user and the item count of each database table, as selectable monospaced text.
class DatabaseSummaryWidget : public QWidget {
    Q_OBJECT

public:
    DatabaseSummaryWidget(
        std::shared_ptr<IUserRepository> users, std::shared_ptr<Db> db, QWidget* parent = nullptr);

    // "User: ", "\nEmail: ", "\nDatabase:\n" and the table statistics.
    static QCoro::Task<QString> summary(std::shared_ptr<IUserRepository> users, std::shared_ptr<Db> db);

    bool isLoading() const;
    QLabel* text() const { return m_text; }

private:
    QCoro::Task<void> load();

    std::shared_ptr<IUserRepository> m_users;
    std::shared_ptr<Db> m_db;
    QStackedLayout* m_stack;
    LoadingIndicator* m_loading;
    QLabel* m_text;
};

} // namespace sonorell
