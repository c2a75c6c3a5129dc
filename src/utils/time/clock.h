#pragma once

#include <QDateTime>

#include <chrono>
#include <memory>

namespace sonorell {

// Where the program reads the current time, so that tests can run on virtual time.
class IClock {
public:
    static constexpr const char* kTypeName = "IClock";

    virtual ~IClock() = default;
    // Whole milliseconds since the epoch.
    virtual std::chrono::milliseconds now() const = 0;

    // The same instant as a UTC date and time.
    QDateTime nowUtc() const;
};

// The system's clock: its microseconds divided by 1000, rounded towards minus infinity.
class SystemClock final : public IClock {
public:
    std::chrono::milliseconds now() const override;

    static std::chrono::milliseconds fromMicroseconds(std::chrono::microseconds sinceEpoch);
};

std::shared_ptr<const IClock> systemClock();

} // namespace sonorell
