#pragma once

#include "common/data_providers/device_info/i_device_info_provider.h"
#include "support/developer_mode.h"

#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace sonorell::tests {

class FakeDeviceInfoProvider : public IDeviceInfoProvider {
public:
    FakeDeviceInfoProvider(QString mark = QStringLiteral("DESK"), QString model = QStringLiteral("DESK"),
                           QString id = {})
        : m_mark(std::move(mark)), m_model(std::move(model)), m_id(std::move(id))
    {
    }
    OrderedTextMap deviceInfo() const override { return {}; }
    QString deviceId() const override { return m_id; }
    QCoro::Task<QString> deviceMark() override { co_return QString(m_mark); }
    QCoro::Task<QString> deviceModel() override { co_return QString(m_model); }

private:
    QString m_mark;
    QString m_model;
    QString m_id;
};

// Runs everything queued on the event loop, including what that queues in turn.
void drainEvents();

// A fresh logger writing below a temporary documents folder; restores the defaults afterwards.
class LogCapture {
public:
    explicit LogCapture(bool developerMode = false);
    ~LogCapture();

    // Runs the logger's init to completion.
    void init(std::shared_ptr<IDeviceInfoProvider> provider = std::make_shared<FakeDeviceInfoProvider>());
    // The log file's lines without the time of day ("A I: [Startup] text").
    QStringList lines() const;
    // Only the message texts, after the marker and level letter ("[Startup] text").
    QStringList messages() const;
    QStringList messagesContaining(const QString& part) const { return messages().filter(part); }
    QString documentsPath() const { return m_dir.path(); }
    // Switches the program's developer mode; the line the switch writes is the test's and is left
    // out of `lines()`.
    void setDeveloperMode(bool on);

private:
    QStringList fileLines() const;

    QTemporaryDir m_dir;
    DeveloperMode m_developer;
    QSet<qsizetype> m_switchLines;
};

// The same, with the logger initialised at once (no device information).
class InitialisedLogCapture : public LogCapture {
public:
    explicit InitialisedLogCapture(bool developerMode = false) : LogCapture(developerMode) { init(nullptr); }
};

} // namespace sonorell::tests
