#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>

namespace sonorell {

// The time base of animations. It emits `frame` once per frame, but only while at least one user
// has acquired it, so an idle screen wakes nobody.
class FrameClock : public QObject {
    Q_OBJECT

public:
    ~FrameClock() override = default;

    virtual std::chrono::microseconds now() const = 0;

    void acquire();
    void release();
    bool isTicking() const { return m_users > 0; }

    // The clock animations use when none is given: the system one unless a test set another.
    static FrameClock& defaultClock();
    static void setDefaultClock(FrameClock* clock);

Q_SIGNALS:
    void frame();

protected:
    explicit FrameClock(QObject* parent = nullptr)
        : QObject(parent)
    {
    }
    virtual void setTicking(bool ticking) = 0;

private:
    int m_users = 0;
};

// Real time, ticking at about 60 frames per second while acquired.
class SystemFrameClock final : public FrameClock {
    Q_OBJECT

public:
    explicit SystemFrameClock(QObject* parent = nullptr);

    std::chrono::microseconds now() const override;

protected:
    void setTicking(bool ticking) override;

private:
    QElapsedTimer m_elapsed;
    QTimer m_timer;
};

} // namespace sonorell
