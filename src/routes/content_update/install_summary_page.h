#pragma once

#include "common/blocs/install/install_queue.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace sonorell {

class AppScope;
class UpdateOrchestrationBloc;

// The outcome of a content update's installation, and its end: Close, Escape or the mouse's back
// button, whichever comes first.
class InstallSummaryPage : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kCloseKey = "menu_content_update_close_button_key";

    explicit InstallSummaryPage(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);
    ~InstallSummaryPage() override;

private:
    void rebuild();
    void finish();

    std::shared_ptr<InstallQueue> m_installs;
    std::shared_ptr<UpdateOrchestrationBloc> m_orchestration;
    QPointer<QWidget> m_view;
    bool m_finished = false;
};

} // namespace sonorell
