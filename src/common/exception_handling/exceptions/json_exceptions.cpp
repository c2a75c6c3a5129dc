/*
 * Composes the messages of the JSON field errors and hands each one to the JsonFormatException
 * base. The constructors store nothing else, so field, block and type names can be read back only
 * as part of the message.
 */
#include "common/exception_handling/exceptions/json_exceptions.h"

namespace sonorell {

// The two-argument arg() fills both places in one pass, so a field name that itself contains "%2"
// is not expanded again.
NoFieldInBlockException::NoFieldInBlockException(const QString& fieldName, const QString& blockName)
    : JsonFormatException(QStringLiteral("No field \"%1\" found inside block \"%2\"").arg(fieldName, blockName))
{
}

UnexceptedFieldTypeException::UnexceptedFieldTypeException(const QString& fieldName, const QString& blockName,
                                                           const QString& expectedType, const QString& foundType)
    : JsonFormatException(
          QStringLiteral("Field \"%1\" found inside \"%2\" has an unexpected type (Expected: [%3], Found: [%4]).")
              .arg(fieldName, blockName, expectedType, foundType))
{
}

namespace {

// For field "size" and type "int" the first line ends in "cannot be converted to [int]."; Reason
// and Input each add a line only when given. An empty string counts as given and still adds its
// label.
QString convertMessage(const QString& fieldName, const QString& type, const std::optional<QString>& reason,
                       const std::optional<QString>& sourceData)
{
    QString message =
        QStringLiteral("Field \"%1\" contains values that cannot be converted to [%2].").arg(fieldName, type);
    if (reason) {
        message += QStringLiteral("\nReason: ") + *reason;
    }
    if (sourceData) {
        message += QStringLiteral("\nInput: ") + *sourceData;
    }
    return message;
}

} // namespace

DataConvertFailedException::DataConvertFailedException(const QString& fieldName, const QString& type,
                                                       const std::optional<QString>& reason,
                                                       const std::optional<QString>& sourceData)
    : JsonFormatException(convertMessage(fieldName, type, reason, sourceData))
{
}

} // namespace sonorell
