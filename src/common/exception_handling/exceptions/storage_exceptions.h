#pragma once

#include "common/exception_handling/base_exception.h"

namespace sonorell {

// A failure of the operating system's secret store. Messages name the key, never its value.
class SecureStoreException : public SRException {
    SR_EXCEPTION_TYPE(SecureStoreException, SRException)
public:
    explicit SecureStoreException(QString message) : SRException(std::move(message)) {}
};

// No secret store can be reached at all; secrets are then never kept anywhere else.
class SecureStoreUnavailableException : public SecureStoreException {
    SR_EXCEPTION_TYPE(SecureStoreUnavailableException, SecureStoreException)
public:
    explicit SecureStoreUnavailableException(QString message) : SecureStoreException(std::move(message)) {}
};

// The preferences file could not be loaded; the unreadable file was moved aside.
class PreferencesLoadException : public SRException {
    SR_EXCEPTION_TYPE(PreferencesLoadException, SRException)
public:
    explicit PreferencesLoadException(QString message) : SRException(std::move(message)) {}
};

} // namespace sonorell
