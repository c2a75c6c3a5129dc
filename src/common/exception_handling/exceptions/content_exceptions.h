/*
 * Defines the errors for assets, content installation, presets and JSON, each carrying the values
 * a handler needs to tell which item failed. Two of them refine a more general error, so a handler
 * for the general type also catches the refined one. The values are set once in the constructor
 * and can only be read afterwards, partly through accessors and partly through the text form.
 */
#pragma once

#include "common/exception_handling/base_exception.h"

namespace sonorell {

// Alias "a1" with message "bad" reads "AssetInvalidException: bad; Alias=[a1]". Both constructor
// arguments are strings, so swapping them compiles without an error.
class AssetInvalidException : public ExceptionBase {
public:
    AssetInvalidException(QString alias, QString message)
        : m_alias(std::move(alias)), m_message(std::move(message))
    {
    }
    SR_EXCEPTION_ROOT(AssetInvalidException)
    QString toString() const override
    {
        return QStringLiteral("AssetInvalidException: ") + m_message + QStringLiteral("; Alias=[")
            + m_alias + QLatin1Char(']');
    }
    const QString& alias() const { return m_alias; }
    const QString& message() const { return m_message; }

private:
    QString m_alias;
    QString m_message;
};

class AssetNameEmptyException : public ExceptionBase {
    SR_EXCEPTION_ROOT(AssetNameEmptyException)
    SR_PLAIN_EXCEPTION_TEXT
};

// The path comes first in the constructor but last in the text: "ContentInstallException: " and
// the message, then "; Path=[...]".
class ContentInstallException : public ExceptionBase {
public:
    ContentInstallException(QString path, QString message)
        : m_path(std::move(path)), m_message(std::move(message))
    {
    }
    SR_EXCEPTION_ROOT(ContentInstallException)
    QString toString() const override
    {
        return QStringLiteral("ContentInstallException: ") + m_message + QStringLiteral("; Path=[")
            + m_path + QLatin1Char(']');
    }
    const QString& path() const { return m_path; }
    const QString& message() const { return m_message; }

private:
    QString m_path;
    QString m_message;
};

// Fixes the message and takes only the path. It inherits toString, so its text still starts with
// "ContentInstallException: "; tell the two apart by type, not by text.
class InvalidSRContainerException : public ContentInstallException {
    SR_EXCEPTION_TYPE(InvalidSRContainerException, ContentInstallException)
public:
    explicit InvalidSRContainerException(QString path)
        : ContentInstallException(std::move(path),
                                  QStringLiteral("Sub-folder is not a valid SRContainer."))
    {
    }
};

class NoAssetVariantException : public ExceptionBase {
public:
    explicit NoAssetVariantException(QString alias) : m_alias(std::move(alias)) {}
    SR_EXCEPTION_ROOT(NoAssetVariantException)
    SR_PLAIN_EXCEPTION_TEXT
    const QString& alias() const { return m_alias; }

private:
    QString m_alias;
};

// The alias lives in the base class, which is why toString reads it through alias(). The text
// replaces the base form completely and does not name the exception type.
class NoAssetVariantByProductionCodeException : public NoAssetVariantException {
    SR_EXCEPTION_TYPE(NoAssetVariantByProductionCodeException, NoAssetVariantException)
public:
    NoAssetVariantByProductionCodeException(QString alias, QString productionCode)
        : NoAssetVariantException(std::move(alias)), m_productionCode(std::move(productionCode))
    {
    }
    QString toString() const override
    {
        return QStringLiteral("Alias #[") + alias()
            + QStringLiteral("] find no AssetVariant by productionCode #[") + m_productionCode
            + QStringLiteral("]!");
    }

private:
    // Has no accessor, so the code can be seen only in the toString text.
    QString m_productionCode;
};

class OverwriteFactoryPresetException : public ExceptionBase {
    SR_EXCEPTION_ROOT(OverwriteFactoryPresetException)
    SR_PLAIN_EXCEPTION_TEXT
};

// Only the type is used: the preset repository collects invalid presets under it.
class PresetInvalidException : public ExceptionBase {
    SR_EXCEPTION_ROOT(PresetInvalidException)
    SR_PLAIN_EXCEPTION_TEXT
};

// Also the base of the JSON field errors, which pass in a finished message and inherit this text
// form. Changing the prefix here changes their text too.
class JsonFormatException : public ExceptionBase {
public:
    explicit JsonFormatException(QString message) : m_message(std::move(message)) {}
    SR_EXCEPTION_ROOT(JsonFormatException)
    QString toString() const override { return QStringLiteral("JsonFormatException: ") + m_message; }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace sonorell
