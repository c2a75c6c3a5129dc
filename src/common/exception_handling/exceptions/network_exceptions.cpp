/*
 * Classifies a caught network error once, when it is wrapped, by searching its text. Later code
 * reads the stored type and need not inspect the original error again.
 */
#include "common/exception_handling/exceptions/network_exceptions.h"

namespace sonorell {

QString networkExceptionTypeText(NetworkExceptionType type)
{
    // The general case leaves the switch and shares the final return, which also covers a value
    // outside the enumerators.
    switch (type) {
    case NetworkExceptionType::certificateVerificationFailed:
        return QStringLiteral("Certificate verification failed");
    case NetworkExceptionType::general:
        break;
    }
    return QStringLiteral("Network error");
}

// The error is copied to the base, not moved, because errorText reads it again afterwards to set
// m_type. The search is case-sensitive.
SRNetworkException::SRNetworkException(std::exception_ptr error, QString stack)
    : SRWrappedException(error, std::move(stack)),
      m_type(errorText(error).contains(QStringLiteral("CERTIFICATE_VERIFY_FAILED"))
                 ? NetworkExceptionType::certificateVerificationFailed
                 : NetworkExceptionType::general)
{
}

bool isNetworkException(const std::exception_ptr& error)
{
    // Rethrowing a null exception_ptr is not allowed, so no error is answered before the try.
    if (!error) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const SRNetworkException&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace sonorell
