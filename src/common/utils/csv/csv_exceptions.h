#pragma once

#include "common/exception_handling/base_exception.h"

namespace sonorell {

// A cell that holds another kind of value than its column needs, such as a number where a text
// is required.
class CsvCellTypeError : public ExceptionBase {
public:
    explicit CsvCellTypeError(QString message)
        : m_message(std::move(message))
    {
    }
    SR_EXCEPTION_ROOT(CsvCellTypeError)
    QString toString() const override { return QStringLiteral("CsvCellTypeError: ") + m_message; }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace sonorell
