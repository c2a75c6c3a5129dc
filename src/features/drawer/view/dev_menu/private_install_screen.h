#pragma once

#include "common/blocs/install/local_candidate.h"
#include "features/drawer/view/dev_menu/dev_screen_frame.h"

#include <QPointer>
#include <QString>

namespace sonorell {

class LocalInstallBloc;
class LocalService;

// The developer's front end of the private install queue: the install folder and the zip files
// found in it, their installation as private content, its progress, retry and skip for
// failures, and the end of the run. The queue is the application's, so a run goes on when the
// screen closes and a reopened screen shows its phase again.
class PrivateInstallScreen : public DevScreenFrame {
    Q_OBJECT

public:
    static constexpr const char* kTitle = "Private Install";
    static constexpr const char* kScanning = "Scanning for zip files ...";

    enum class View { scanning, start, progress, completed, failed };

    // Takes LocalService, LocalInstallBloc and the alias repository from the scope and scans.
    explicit PrivateInstallScreen(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);

    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<const AppScope> scope);

    View view() const { return m_view; }
    bool isScanning() const { return m_scanning; }
    const QString& folderPath() const { return m_folderPath; }
    const LocalCandidates& foundPackages() const { return m_found; }
    // The shown view's widget.
    QWidget* viewWidget() const { return m_page; }

    // Scans the install folder again.
    void scan();

private:
    void rebuild();
    QWidget* startView();
    QWidget* progressView();
    QWidget* completedView();
    QWidget* failedView();
    QCoro::Task<void> done();

    std::shared_ptr<const AppScope> m_scope;
    std::shared_ptr<LocalService> m_localService;
    std::shared_ptr<LocalInstallBloc> m_localInstallBloc;
    bool m_scanning = true;
    QString m_folderPath;
    LocalCandidates m_found;
    View m_view = View::scanning;
    QPointer<QWidget> m_page;
};

} // namespace sonorell
