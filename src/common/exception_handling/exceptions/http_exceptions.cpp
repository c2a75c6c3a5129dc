/*
 * Builds the texts of the HTTP errors and tests whether a stored error belongs to that family.
 * Each kind replaces the text of its base completely, so fields shown by one may be absent from
 * another.
 */
#include "common/exception_handling/exceptions/http_exceptions.h"

namespace sonorell {

namespace {

// A field the back end left out shows as "null".
QString orNull(const std::optional<QString>& value) { return value.value_or(QStringLiteral("null")); }

} // namespace

QString HttpException::toString() const
{
    return QStringLiteral("HttpException\nResponseCode: ") + QString::number(m_responseCode)
        + QStringLiteral("\nRequest: ") + m_request + QStringLiteral("\n    ");
}

// Shows the status and message of the ApiError only; the response code and request stay available
// through the inherited accessors.
QString ApiException::toString() const
{
    return QStringLiteral("ApiException\nstatus: ") + orNull(m_apiError.status())
        + QStringLiteral("\nmessage: ") + orNull(m_apiError.message()) + QStringLiteral("\n    ");
}

QString InvalidUserCredentialException::toString() const
{
    return QStringLiteral("    An error occurred: Invalid login credentials given\n"
                          "    Username/email or password is wrong.\n    ");
}

bool isErrorAnswer(const std::exception_ptr& error)
{
    // std::rethrow_exception must not be given a null pointer, so an absent error is answered
    // first.
    if (!error) {
        return false;
    }
    // The type behind an exception_ptr can be found only by rethrowing it. Catching the base by
    // reference matches the derived kinds too.
    try {
        std::rethrow_exception(error);
    } catch (const HttpException&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace sonorell
