#pragma once

#include "common/blocs/install/install_queue.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace sonorell {

class AppScope;
class DemoModeBloc;
class INavigator;
class UpdateOrchestrationBloc;

// The install phase of a content update, one view per phase of the install queue: the packages
// ready to install, the progress, the end, and the failed ones with retry and skip.
class InstallUpdatePageV2 : public QWidget {
    Q_OBJECT

public:
    explicit InstallUpdatePageV2(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);
    ~InstallUpdatePageV2() override;

    QWidget* view() const { return m_view; }

private:
    void rebuild();
    QWidget* confirmationView(const InstallState& state);
    QWidget* progressView(const InstallState& state);
    QWidget* failedView(const InstallState& state);
    void later();

    std::shared_ptr<InstallQueue> m_installs;
    std::shared_ptr<UpdateOrchestrationBloc> m_orchestration;
    std::shared_ptr<DemoModeBloc> m_demoMode;
    std::shared_ptr<INavigator> m_navigator;
    QPointer<QWidget> m_view;
};

} // namespace sonorell
