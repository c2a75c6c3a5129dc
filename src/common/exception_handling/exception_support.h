/*
 * Turns a failed check into a thrown exception whose type the caller picks as a template argument.
 * The public checks pass their condition to one shared throwing path, which maps the type and the
 * argument list to a concrete exception. One variant skips that path and throws an object the
 * caller has already built.
 */
#pragma once

#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exceptions/general_exceptions.h"

#include <QStringList>

#include <exception>
#include <optional>
#include <type_traits>

namespace sonorell {

namespace detail {

// Uses the type's own kTypeName where it has one and a fixed word otherwise, so error texts can be
// built for types without that member.
template <typename T>
QString exceptionTypeName()
{
    if constexpr (requires { T::kTypeName; }) {
        return QString::fromLatin1(T::kTypeName);
    } else if constexpr (std::is_same_v<T, std::exception>) {
        return QStringLiteral("Exception");
    } else {
        return QStringLiteral("Object");
    }
}

} // namespace detail

class SRExceptionSupportImpl {
public:
    // Throws the exception that createException builds, or whatever createException throws.
    template <typename T = std::exception>
    static bool throwIf(bool condition, std::optional<QStringList> args = std::nullopt)
    {
        if (!condition) {
            return false;
        }
        // Without args the list holds this single text, so a bare throwIfTrue<ArgumentError>(true)
        // still takes the one-argument branch.
        const QStringList given = args.value_or(QStringList{QStringLiteral("_SRExceptionSupportImpl.throwIf")});
        createAndThrow<T>(given);
        return true;
    }

    // Only argument errors, format errors and our own exception can be built from arguments.
    template <typename T = std::exception>
    [[noreturn]] static void createAndThrow(const QStringList& args)
    {
        if constexpr (std::is_same_v<T, ArgumentError>) {
            if (args.size() == 1) {
                throw ArgumentError(args.first());
            }
        } else if constexpr (std::is_same_v<T, FormatException>) {
            if (args.size() == 1) {
                throw FormatException(args.first());
            }
        } else if constexpr (std::is_same_v<T, SRException> || std::is_same_v<T, std::exception>) {
            if (args.size() == 1) {
                throw SRException(args.first());
            }
        }
        // Two or more arguments end here, as does a type not handled above: std::exception with a
        // and b reports type Exception with arguments: [a, b].
        if (!args.isEmpty()) {
            throw PlainException(QStringLiteral("Cannot create exception of type ") + detail::exceptionTypeName<T>()
                                 + QStringLiteral(" with arguments: [") + args.join(QStringLiteral(", "))
                                 + QLatin1Char(']'));
        }
        // An empty list gives an SRException without a message, whatever T is.
        throw SRException(QString());
    }
};

class SRExceptionSupport {
public:
    template <typename T = std::exception>
    static bool throwIfFalse(bool condition)
    {
        return SRExceptionSupportImpl::throwIf<T>(!condition);
    }

    template <typename T = std::exception>
    static bool throwIfTrue(bool condition, std::optional<QStringList> args = std::nullopt)
    {
        return SRExceptionSupportImpl::throwIf<T>(condition, std::move(args));
    }

    // A result of true means the condition failed while enableCondition was off. The throw copies
    // by the static type E, so pass the concrete exception, not a reference to its base.
    template <typename E>
    static bool throwIfFalseNonGeneric(bool condition, const E& exception, bool enableCondition = true)
    {
        if (enableCondition && !condition) {
            throw exception;
        }
        return !condition;
    }
};

} // namespace sonorell
