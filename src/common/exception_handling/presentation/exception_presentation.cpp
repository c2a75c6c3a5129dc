/*
 * Queues errors and presents them through the dialogs, at most one at a time. Adding a record
 * refreshes the cubit unless a dialog is open; each run of showException then handles the front
 * record and refreshes again if another one can be shown. The user's ignore choices last as long
 * as this object and filter both new and waiting records.
 */
#include "common/exception_handling/presentation/exception_presentation.h"

#include "common/blocs/exception_occurred_cubit.h"
#include "common/utils/util.h"

namespace sonorell {

namespace {

QString firstFrame(const QString& stack) { return Util::getStackTraceAsMap(stack).value(0); }

} // namespace

void SRExceptionPresentation::setCubit(SRExceptionOccurredCubit* cubit) { m_cubit = cubit; }

void SRExceptionPresentation::refresh()
{
    // m_cubit is a QPointer and turns null when the cubit is destroyed, so a refresh after that
    // does nothing.
    if (m_cubit) {
        m_cubit->refresh();
    }
}

void SRExceptionPresentation::addToShow(const SRExceptionData& data)
{
    if (!isExceptionToIgnore(data)) {
        m_queue.push_back(data);
    }
    // While a dialog is open the next record waits for it to close (one dialog at a time).
    if (m_dialogOpen) {
        m_refreshWhileOpen = true;
        return;
    }
    refresh();
}

// One match is enough: the same first stack frame or the same error text as an ignored record.
bool SRExceptionPresentation::isExceptionToIgnore(const SRExceptionData& data) const
{
    const QString frame = firstFrame(data.stack);
    const QString text = errorText(data.error);
    for (const SRExceptionData& ignored : m_ignored) {
        if (firstFrame(ignored.stack) == frame || errorText(ignored.error) == text) {
            return true;
        }
    }
    return false;
}

bool SRExceptionPresentation::isExceptionToShow(const SRExceptionData& data) const
{
    if (isExceptionToIgnore(data)) {
        return false;
    }
    // A record without an exception object counts as not severe, so only developers see it.
    const bool severe = data.exception != nullptr && data.exception->isSevere();
    return severe || Util::isDeveloper();
}

bool SRExceptionPresentation::isAnyCachedExceptionToShow() const
{
    for (const SRExceptionData& data : m_queue) {
        if (isExceptionToShow(data)) {
            return true;
        }
    }
    return false;
}

// The dialogs object is held by reference across the wait, so it must outlive the returned task.
QCoro::Task<void> SRExceptionPresentation::showException(IExceptionDialogs& dialogs)
{
    // Once the user has chosen ignoreAll, this also holds back severe errors.
    if (m_queue.empty() || m_ignoreAll || m_dialogOpen) {
        co_return;
    }
    const SRExceptionData data = m_queue.front();
    if (isExceptionToShow(data)) {
        // Set before the wait because addToShow can run while the dialog is open and must see the
        // flag.
        m_dialogOpen = true;
        try {
            if (data.exception != nullptr && data.exception->isSevere()) {
                co_await dialogs.showSevereErrorDialog(data);
            } else {
                const IExceptionDialogs::DevChoice choice = co_await dialogs.showDevErrorDialog(data);
                if (choice == IExceptionDialogs::DevChoice::ignoreThisType) {
                    m_ignored << data;
                } else if (choice == IExceptionDialogs::DevChoice::ignoreAll) {
                    m_ignoreAll = true;
                }
            }
        } catch (...) {
            // Without this reset no dialog could open again. The record stays at the front, since
            // the pop below is skipped.
            m_dialogOpen = false;
            throw;
        }
        m_dialogOpen = false;
    }
    // Also drops a front record that may not be shown. With a developer-only record before a
    // severe one, a normal user's first run removes the former silently and the refresh leads on
    // to the latter.
    if (!m_queue.empty()) {
        m_queue.pop_front();
    }
    m_refreshWhileOpen = false;
    if (isAnyCachedExceptionToShow()) {
        refresh();
    }
}

} // namespace sonorell
