#pragma once

#include "common/exception_handling/exceptions/content_exceptions.h"

#include <optional>

namespace sonorell {

// The failures of the JSON field helpers. They keep the JsonFormatException text form, so
// filters and dialogs treat them as one family; the message names the field and its block.

class NoFieldInBlockException : public JsonFormatException {
    SR_EXCEPTION_TYPE(NoFieldInBlockException, JsonFormatException)
public:
    NoFieldInBlockException(const QString& fieldName, const QString& blockName);
};

class UnexceptedFieldTypeException : public JsonFormatException {
    SR_EXCEPTION_TYPE(UnexceptedFieldTypeException, JsonFormatException)
public:
    UnexceptedFieldTypeException(const QString& fieldName, const QString& blockName, const QString& expectedType,
                                 const QString& foundType);
};

class DataConvertFailedException : public JsonFormatException {
    SR_EXCEPTION_TYPE(DataConvertFailedException, JsonFormatException)
public:
    DataConvertFailedException(const QString& fieldName, const QString& type,
                               const std::optional<QString>& reason = std::nullopt,
                               const std::optional<QString>& sourceData = std::nullopt);
};

} // namespace sonorell
