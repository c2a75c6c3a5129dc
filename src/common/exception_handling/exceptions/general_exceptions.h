/*
 * Holds the general error types that are not tied to one feature. The message types share one
 * pattern: the text is a fixed prefix plus the message, or a shorter fixed text when the message
 * is empty. The SRException kinds at the end add no fields of their own and differ in what they
 * pass to their base.
 */
#pragma once

#include "common/exception_handling/base_exception.h"

namespace sonorell {

// The argument and format errors that the exception support functions can create.
class ArgumentError : public ExceptionBase {
public:
    // The default message makes ArgumentError() valid; it reads "Invalid argument(s)", while
    // ArgumentError("x") reads "Invalid argument(s): x".
    explicit ArgumentError(QString message = {}) : m_message(std::move(message)) {}
    SR_EXCEPTION_ROOT(ArgumentError)
    QString toString() const override
    {
        return m_message.isEmpty() ? QStringLiteral("Invalid argument(s)")
                                   : QStringLiteral("Invalid argument(s): ") + m_message;
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// An empty message drops the colon as well, so the text never ends in a dangling "FormatException:
// ".
class FormatException : public ExceptionBase {
public:
    explicit FormatException(QString message = {}) : m_message(std::move(message)) {}
    SR_EXCEPTION_ROOT(FormatException)
    QString toString() const override
    {
        return m_message.isEmpty() ? QStringLiteral("FormatException")
                                   : QStringLiteral("FormatException: ") + m_message;
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// An index outside the valid range of a list.
class RangeError : public ExceptionBase {
public:
    explicit RangeError(QString message = {}) : m_message(std::move(message)) {}
    SR_EXCEPTION_ROOT(RangeError)
    QString toString() const override
    {
        return m_message.isEmpty() ? QStringLiteral("RangeError") : QStringLiteral("RangeError: ") + m_message;
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A plain error with a message, for failures that have no type of their own.
class PlainException : public ExceptionBase {
public:
    explicit PlainException(QString message = {}) : m_message(std::move(message)) {}
    // The name given here is Exception, not the class name, and toString uses the same word:
    // PlainException("x") reads "Exception: x".
    SR_EXCEPTION_ROOT(Exception)
    QString toString() const override
    {
        return m_message.isEmpty() ? QStringLiteral("Exception")
                                   : QStringLiteral("Exception: ") + m_message;
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Takes no arguments and hands its base an empty message, so handlers must recognise it by its
// type.
class SRNoInternetException : public SRException {
    SR_EXCEPTION_TYPE(SRNoInternetException, SRException)
public:
    SRNoInternetException() : SRException(QString()) {}
};

// The third base argument is fixed to true; callers choose only the message and the optional data,
// and may leave out both.
class SRSevereErrorException : public SRException {
    SR_EXCEPTION_TYPE(SRSevereErrorException, SRException)
public:
    explicit SRSevereErrorException(QString message = {}, std::optional<QVariant> data = std::nullopt)
        : SRException(std::move(message), std::move(data), true)
    {
    }
};

// Never instantiated: the ignore filter names the type.
class SRTestException : public ExceptionBase {
    SR_EXCEPTION_ROOT(SRTestException)
    SR_PLAIN_EXCEPTION_TEXT
};

} // namespace sonorell
