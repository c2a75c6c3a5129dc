#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace sonorell {

class AppScope;
class DevListTile;
class IAliasDataProvider;
class ITimeoutScheduler;
class MyIconButton;
class UserBloc;

// What the running program holds: the user, the folders, the playlist and its repeat blocker,
// the cloud services, the start-up update information and the database, with an override of the
// free disk space that the download planning uses at once.
class InternalValuesScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kOverrideTitle = "Override Free Disk Space (MB)";
    // The free space of the download folder in megabytes; none when the platform gives none.
    using FreeSpaceMeasure = std::function<QCoro::Task<std::optional<double>>()>;

    explicit InternalValuesScreen(
        std::shared_ptr<const AppScope> scope, FreeSpaceMeasure freeSpace = {}, QWidget* parent = nullptr);

    bool isLoading() const;
    // The text shown instead of the list, if any.
    QString message() const;
    // The line of that title, or null.
    DevListTile* line(const QString& title) const;
    // The history lines, oldest first.
    QList<DevListTile*> historyLines() const { return m_historyLines; }
    // The texts of the "Free Disk Space" line, top to bottom.
    QStringList freeDiskSpaceTexts() const;
    MyIconButton* overrideButton() const { return m_overrideButton; }

    // Applies the text saved in the override dialog: empty or no whole number clears it.
    void applyOverrideText(const QString& text);
    QCoro::Task<void> editOverride();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> measure();
    void showList();
    void redrawUser();
    void redrawHistory();
    DevListTile* copyLine(const QString& title, const QString& subtitle, const QString& copied);
    ITimeoutScheduler& scheduler() const;

    std::shared_ptr<const AppScope> m_scope;
    std::shared_ptr<UserBloc> m_userBloc;
    std::shared_ptr<IAliasDataProvider> m_aliases;
    std::shared_ptr<ITimeoutScheduler> m_scheduler;
    FreeSpaceMeasure m_measure;
    QString m_deviceId;
    QStringList m_historyNames;
    std::optional<qint64> m_measuredMB;
    QStackedLayout* m_stack;
    QLabel* m_message;
    QWidget* m_userBlock;
    QWidget* m_historyBlock;
    // The lines made once, and those of the user block, made again at each redraw.
    QList<DevListTile*> m_lines;
    QList<DevListTile*> m_userLines;
    QList<DevListTile*> m_historyLines;
    QList<QLabel*> m_freeSpaceTexts;
    MyIconButton* m_overrideButton = nullptr;
    bool m_listShown = false;
};

} // namespace sonorell
