/*
 * Gives the engine binding's exceptions a common base that carries an optional message and renders
 * it as text.
 */
#pragma once

#include "common/exception_handling/base_exception.h"

#include <QString>

#include <optional>

namespace sonorell {

// Base of the engine binding's exceptions, with an optional message.
class KesaException : public ExceptionBase {
public:
    explicit KesaException(std::optional<QString> message = std::nullopt) : m_message(std::move(message)) {}

    SR_EXCEPTION_ROOT(KesaException)
    QString toString() const override
    {
        // No message gives "Exception" alone, while an empty one still gives "Exception: " with
        // nothing after it.
        return m_message ? QStringLiteral("Exception: ") + *m_message : QStringLiteral("Exception");
    }
    const std::optional<QString>& message() const { return m_message; }

private:
    std::optional<QString> m_message;
};

} // namespace sonorell
