#include "common/widgets/dialog_manager/sr_dialog_manager.h"

#include <utility>

namespace sonorell {

void SRDialogManager::showDialogIfNotShowing(QWidget* context, ShowAction action)
{
    m_queue.push_back(std::move(action));
    processQueue(context);
}

void SRDialogManager::dismissDialog(QWidget* context)
{
    m_showing = false;
    processQueue(context);
}

void SRDialogManager::processQueue(QWidget* context)
{
    if (m_showing || m_queue.empty()) {
        return;
    }
    m_showing = true;
    // Taken out before it runs: the action may queue or dismiss in turn.
    const ShowAction next = std::move(m_queue.front());
    m_queue.pop_front();
    next(context);
}

} // namespace sonorell
