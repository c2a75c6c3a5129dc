#pragma once

#include "common/exception_handling/base_exception.h"

#include <QString>

#include <exception>

namespace sonorell {

// One processed error.
struct SRExceptionData {
    int id = 0;
    std::exception_ptr error;
    QString stack;
    // Points into `exceptionHolder` (the reported error itself or the wrapper made for it).
    SRException* exception = nullptr;
    std::exception_ptr exceptionHolder;
    QString message;

    QString toString() const
    {
        return QStringLiteral("Error/Exception (id=") + QString::number(id) + QStringLiteral("):\n - Error type : ")
            + errorTypeName(error) + QStringLiteral("\n - Exception type : ")
            + (exception != nullptr ? exception->typeName() : QStringLiteral("null"))
            + QStringLiteral("\n - Text :\n ") + errorText(error) + QLatin1Char('\n') + message
            + QStringLiteral("\n - StackTrace :\n") + stack;
    }
};

} // namespace sonorell
