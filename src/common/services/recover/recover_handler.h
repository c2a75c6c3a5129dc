#pragma once

#include "common/blocs/selection_manager/selection_manager_state.h"
#include "utils/bloc/state_holder.h"

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

// While nothing is selected, opens the universe start-up screen so that the user picks a universe
// or restores the last settings. One dialog at a time.
class RecoverHandler {
public:
    static constexpr const char* kTypeName = "RecoverHandler";

    // `openDialog` shows the start-up screen and completes when its dialog closes; `onClosed` runs
    // after each close. The selection manager must outlive the handler or its dispose().
    RecoverHandler(const StateHolder<SelectionManagerStates>& selectionManager, std::function<QCoro::Task<void>()> openDialog,
        std::function<void()> onClosed);
    ~RecoverHandler();
    RecoverHandler(const RecoverHandler&) = delete;
    RecoverHandler& operator=(const RecoverHandler&) = delete;

    void dispose();
    bool isDialogOpen() const { return m_life->dialogOpen; }

private:
    // Shared with an open dialog's run, which may end after the handler is gone.
    struct Life {
        bool dialogOpen = false;
        bool disposed = false;
    };

    void handle(const SelectionManagerStates& state);
    static QCoro::Task<void> showDialog(std::shared_ptr<Life> life,
        std::function<QCoro::Task<void>()> openDialog, std::function<void()> onClosed);

    std::function<QCoro::Task<void>()> m_openDialog;
    std::function<void()> m_onClosed;
    std::shared_ptr<Life> m_life = std::make_shared<Life>();
    BlocBase::Subscription m_subscription;
};

} // namespace sonorell
