#pragma once

#include "common/data_providers/device_info/i_device_info_provider.h"
#include "common/utils/text_forms.h"
#include "utils/logger/kesa_logger_config.h"
#include "utils/logger/log_module.h"

#include <QString>
#include <QVariant>

#include <chrono>
#include <concepts>
#include <memory>
#include <optional>
#include <string>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Any value that can be logged, as its text form; a null pointer or nullopt is a null message.
class LogMessage {
public:
    LogMessage(std::nullptr_t) {}
    LogMessage(std::nullopt_t) {}
    LogMessage(const QString& text) : m_text(text) {}
    LogMessage(QStringView text) : m_text(text.toString()) {}
    LogMessage(const char* text)
    {
        if (text != nullptr) {
            m_text = QString::fromUtf8(text);
        }
    }
    LogMessage(const std::string& text) : m_text(QString::fromStdString(text)) {}
    LogMessage(bool value) : m_text(value ? QStringLiteral("true") : QStringLiteral("false")) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    LogMessage(T value) : m_text(QString::number(value))
    {
    }
    template <std::floating_point T>
    LogMessage(T value) : m_text(formatDouble(static_cast<double>(value)))
    {
    }
    LogMessage(const QVariant& value) : m_text(value.isNull() ? std::optional<QString>() : textForm(value)) {}
    template <typename T>
        requires requires(const T& v) {
            { v.toString() } -> std::convertible_to<QString>;
        } && (!std::same_as<T, QVariant>) && (!std::same_as<T, QString>)
    LogMessage(const T& value) : m_text(value.toString())
    {
    }
    template <typename T>
    LogMessage(const std::optional<T>& value)
    {
        if (value.has_value()) {
            m_text = LogMessage(*value).m_text;
        }
    }

    bool isNull() const { return !m_text.has_value(); }
    QString text() const { return m_text.value_or(QString()); }

private:
    std::optional<QString> m_text;
};

// The process-wide logger. Every Logger() handle works on the same state, so a chain such as
// Logger().at(this).when("load").level(Level::info).log(text) builds one message.
class Logger {
public:
    Logger() = default;

    static QCoro::Task<void> init(std::shared_ptr<IDeviceInfoProvider> deviceInfoProvider);

    void info(LogModule module, const LogMessage& message, const QString& prefix = {});
    void warning(LogModule module, const LogMessage& message, const QString& prefix = {});
    void error(LogModule module, const LogMessage& message, const QString& prefix = {});
    void trace(LogModule module, const LogMessage& message);

    // Class prefix "[C:<name>] "; objects name themselves through a static kTypeName.
    Logger& at(const QString& typeName);
    Logger& at(const char* typeName) { return at(QString::fromUtf8(typeName)); }
    template <typename T>
        requires requires { T::kTypeName; }
    Logger& at(const T* /*object*/)
    {
        return at(QString::fromUtf8(T::kTypeName));
    }
    Logger& when(const QString& text);
    Logger& level(Level level);
    void setLevel(Level level);

    void log(const LogMessage& message);
    // One engine line; "<digit>§§§§<text>" selects the level by the digit.
    void write(const QString& text);

    void logFunctionEntered(Level level, const QString& additionalText = {});
    void logFunctionLeaving(Level level);

    static QCoro::Task<QString> getLogFolder();
    QCoro::Task<QString> setupWritePath();

    static QString logPath();
    static const KesaLoggerConfig* config();
    static bool isInitialised();

    // "HH:MM:SS.uuuuuu" of a local time of day.
    static QString formatLineTime(int hour, int minute, int second, int millisecond, int microsecond);
    // "SR_log_<version>_<mark>-<model>_<id prefix>_<yyyyMMdd-HHmmss>.log"
    static QString logFileName(const QString& version, const QString& deviceMark, const QString& deviceModel,
                               const std::optional<QString>& deviceId, const QDateTime& startTime);

    // Back to the state of a fresh process; tests only.
    static void resetForTesting();

private:
    void writeModuleMessage(Level level, LogModule module, const LogMessage& message, const QString& prefix);
    QString functionLocation();
};

} // namespace sonorell
