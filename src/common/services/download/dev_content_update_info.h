#pragma once

#include "common/services/download/sri_content_update_info.h"
#include "utils/time/clock.h"

#include <chrono>
#include <memory>
#include <optional>

namespace sonorell {

class DevContentUpdateInfo final : public SRIContentUpdateInfo {
    Q_OBJECT
public:
    static constexpr const char* kTypeName = "DevContentUpdateInfo";

    explicit DevContentUpdateInfo(std::shared_ptr<const IClock> clock = systemClock());

    QString text() const override { return m_text; }
    void start() override;
    void updateSync(const QString& text) override;
    QCoro::Task<void> update(QString text) override;
    void clear() override;

    // The wall-clock time of the last start as "HH:mm:ss"; empty before the first.
    const QString& startTime() const { return m_startTime; }

    // "SS,mmm": whole seconds (at least two digits) and the milliseconds left over.
    static QString formatElapsed(std::chrono::milliseconds elapsed);

private:
    std::chrono::milliseconds elapsed() const;
    void setText(QString text);

    std::shared_ptr<const IClock> m_clock;
    QString m_text;
    // When the stopwatch was started; it stands at zero until the first start.
    std::optional<std::chrono::milliseconds> m_stopwatchStart;
    QString m_startTime;
};

} // namespace sonorell
