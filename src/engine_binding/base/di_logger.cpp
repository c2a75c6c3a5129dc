/*
 * Passes each binding line to one replaceable output function held by a process-wide logger. log()
 * calls that function without testing it, so it must never be empty; the constructor and
 * setOutput() both see to that.
 */
#include "engine_binding/base/di_logger.h"

#include "engine_binding/base/kesa_console.h"

namespace sonorell {

QString toString(DILoggerLevel level)
{
    switch (level) {
    case DILoggerLevel::trace:
        return QStringLiteral("DILoggerLevel.trace");
    case DILoggerLevel::debug:
        return QStringLiteral("DILoggerLevel.debug");
    case DILoggerLevel::info:
        return QStringLiteral("DILoggerLevel.info");
    case DILoggerLevel::warning:
        return QStringLiteral("DILoggerLevel.warning");
    case DILoggerLevel::error:
        return QStringLiteral("DILoggerLevel.error");
    }
    // Reached only by a value outside the five enumerators, such as one cast from an integer; it
    // reads as debug.
    return QStringLiteral("DILoggerLevel.debug");
}

DILogger::DILogger() : m_output(&DILogger::simplePrint) {}

DILogger& DILogger::singleton()
{
    static DILogger logger;
    return logger;
}

void DILogger::log(const DILoggerSource& source, DILoggerLevel level, const QString& text) const
{
    m_output(source, level, text);
}

void DILogger::setOutput(Output output) { m_output = output ? std::move(output) : Output(&DILogger::simplePrint); }

void DILogger::simplePrint(const DILoggerSource& source, DILoggerLevel level, const QString& text)
{
    kesaConsolePrint(QStringLiteral("[C:") + source.typeName() + QLatin1Char(',') + toString(level) +
                     QStringLiteral("]:{") + text + QLatin1Char('}'));
}

// The empty function passed here is what makes setOutput() choose the console again.
void DILogger::resetForTesting() { singleton().setOutput({}); }

} // namespace sonorell
