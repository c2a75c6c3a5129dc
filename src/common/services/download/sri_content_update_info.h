#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The developer progress log of a content update: every step of the update writes a line, the
// developer text area shows the text and rebuilds on textChanged.
class SRIContentUpdateInfo : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kTypeName = "SRIContentUpdateInfo";

    using QObject::QObject;
    ~SRIContentUpdateInfo() override = default;

    virtual QString text() const = 0;
    // Clears the log, restarts the stopwatch and writes the start time.
    virtual void start() = 0;
    // Appends one line with the time since the start.
    virtual void updateSync(const QString& text) = 0;
    // The same; completes on a later turn of the event loop.
    virtual QCoro::Task<void> update(QString text) = 0;
    virtual void clear() = 0;

Q_SIGNALS:
    void textChanged();
};

// Appends a line to the log where there is one; an object built without the log writes none.
inline void writeProgress(SRIContentUpdateInfo* log, const QString& text)
{
    if (log != nullptr) {
        log->updateSync(text);
    }
}

} // namespace sonorell
