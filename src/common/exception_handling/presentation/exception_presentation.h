#pragma once

#include "common/exception_handling/exception_data.h"

#include <QList>
#include <QPointer>

#include <deque>

#include <qcoro/qcorotask.h>

namespace sonorell {

class SRExceptionOccurredCubit;

// The dialogs that present errors; the widget layer implements them. Each task ends when its
// dialog is closed.
class IExceptionDialogs {
public:
    enum class DevChoice { ok, ignoreThisType, ignoreAll };

    virtual ~IExceptionDialogs() = default;
    virtual QCoro::Task<void> showSevereErrorDialog(const SRExceptionData& data) = 0;
    virtual QCoro::Task<DevChoice> showDevErrorDialog(const SRExceptionData& data) = 0;
};

// Errors wait here until the home screen has a quiet moment, and are shown one at a time.
class SRExceptionPresentation {
public:
    void addToShow(const SRExceptionData& data);
    QCoro::Task<void> showException(IExceptionDialogs& dialogs);

    void setCubit(SRExceptionOccurredCubit* cubit);
    bool isExceptionToShow(const SRExceptionData& data) const;
    bool isAnyCachedExceptionToShow() const;
    bool isExceptionToIgnore(const SRExceptionData& data) const;

    qsizetype queuedCount() const { return static_cast<qsizetype>(m_queue.size()); }
    bool ignoreAll() const { return m_ignoreAll; }
    bool isDialogOpen() const { return m_dialogOpen; }

private:
    void refresh();

    QList<SRExceptionData> m_ignored;
    bool m_ignoreAll = false;
    std::deque<SRExceptionData> m_queue;
    QPointer<SRExceptionOccurredCubit> m_cubit;
    bool m_dialogOpen = false;
    bool m_refreshWhileOpen = false;
};

} // namespace sonorell
