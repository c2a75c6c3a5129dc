/*
 * Declares a wrapper for network errors that sorts them into kinds and gives each kind a readable
 * text. The kind is worked out from the wrapped error in the constructor; callers cannot pass it
 * in or change it later.
 */
#pragma once

#include "common/exception_handling/base_exception.h"

namespace sonorell {

enum class NetworkExceptionType { general, certificateVerificationFailed };

QString networkExceptionTypeText(NetworkExceptionType type);

class SRNetworkException : public SRWrappedException {
    SR_EXCEPTION_TYPE(SRNetworkException, SRWrappedException)
public:
    SRNetworkException(std::exception_ptr error, QString stack);

    NetworkExceptionType type() const { return m_type; }
    QString exceptionTypeAsString() const { return networkExceptionTypeText(m_type); }

private:
    NetworkExceptionType m_type;
};

// Whether the error is an SRNetworkException; false for none.
bool isNetworkException(const std::exception_ptr& error);

} // namespace sonorell
