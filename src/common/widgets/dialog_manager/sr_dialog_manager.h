#pragma once

#include <deque>
#include <functional>

class QWidget;

namespace sonorell {

// Keeps the dialogs of one screen from opening over each other: requests wait in order, and the
// next one opens only after the owner reports that the open dialog was dismissed. Requests still
// waiting when the manager goes are dropped.
class SRDialogManager {
public:
    static constexpr const char* kTypeName = "SRDialogManager";

    // Opens one dialog over the given context.
    using ShowAction = std::function<void(QWidget* context)>;

    // Queues the request, then opens the oldest one unless a dialog is showing.
    void showDialogIfNotShowing(QWidget* context, ShowAction action);
    // The open dialog is gone; opens the next request, if any, over this context.
    void dismissDialog(QWidget* context);

    bool isShowing() const { return m_showing; }
    int queuedCount() const { return static_cast<int>(m_queue.size()); }

private:
    // Runs the oldest request with the context of this call, not the one it was queued with:
    // that screen may have been rebuilt since.
    void processQueue(QWidget* context);

    std::deque<ShowAction> m_queue;
    bool m_showing = false;
};

} // namespace sonorell
