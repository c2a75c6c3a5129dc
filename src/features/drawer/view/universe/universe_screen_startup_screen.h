#pragma once

#include "features/drawer/view/universe/universe_screen.h"

#include <QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The universe screen as the start shows it while nothing is selected: no close button outside
// developer mode, the restore button, not left by the back key. It closes itself when a content
// update is running or starts while it is shown.
class UniverseScreenStartupScreen : public UniverseScreen {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "UniverseScreenStartupScreen";

    explicit UniverseScreenStartupScreen(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);
    ~UniverseScreenStartupScreen() override;

private:
    BlocBase::Subscription m_updateSubscription;
};

// Opens the start-up form over the window of `context` as a dialog that neither a tap outside
// nor the back key dismisses; completes when it closes. The home page's recover handler calls it.
QCoro::Task<void> openUniverseStartupForm(QWidget* context, std::shared_ptr<const AppScope> scope);

} // namespace sonorell
