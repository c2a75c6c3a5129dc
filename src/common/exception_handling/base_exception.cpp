/*
 * Gives the program's exceptions their text and turns any caught error, its own or foreign, into a
 * text and a type name. Both conversions rethrow the exception_ptr and let the order of the catch
 * clauses pick the form. An SRException builds its text from its message and its data, and the
 * data passes through masking before it is rendered.
 */
#include "common/exception_handling/base_exception.h"

#include "common/utils/text_forms.h"

#include <new>
#include <stdexcept>
#include <system_error>

namespace sonorell {

// The cache keeps the returned pointer valid until the next what() call or the end of the object.
// As what() is noexcept, a throw from toString() has to end here, or the process would terminate.
const char* ExceptionBase::what() const noexcept
{
    try {
        m_whatCache = toString().toStdString();
        return m_whatCache.c_str();
    } catch (...) {
        return "exception";
    }
}

SRException::SRException(QString message, std::optional<QVariant> data, bool severe)
    : m_message(std::move(message)), m_data(std::move(data)), m_severe(severe)
{
}

QString SRException::baseText() const
{
    QString text = m_message;
    if (m_data.has_value()) {
        text += QStringLiteral("Data: ") + dataText(*m_data);
    }
    return text;
}

QString SRException::toString() const { return baseText(); }

SRWrappedException::SRWrappedException(std::exception_ptr error, QString stack, QString message,
                                       std::optional<QVariant> data)
    : SRException(std::move(message), std::move(data)), m_error(std::move(error)),
      m_stack(std::move(stack))
{
}

QString SRWrappedException::toString() const
{
    const QString wrapped = QStringLiteral("Wrapped exception: ") + errorText(m_error);
    const QString base = baseText();
    return base.isEmpty() ? wrapped : base + QLatin1Char('\n') + wrapped;
}

QString errorText(const std::exception_ptr& error)
{
    // rethrow_exception must not be given a null pointer, so null is answered first.
    if (!error) {
        return QStringLiteral("null");
    }
    try {
        std::rethrow_exception(error);
    } catch (const ExceptionBase& e) {
        return e.toString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (const QString& text) {
        return text;
    } catch (const char* text) {
        return QString::fromUtf8(text);
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

QString errorTypeName(const std::exception_ptr& error)
{
    if (!error) {
        return QStringLiteral("Null");
    }
    // The first fitting clause wins, so std::exception stands after its subclasses. Ahead of them
    // it would turn an out_of_range into "Exception" instead of "RangeError", and type filters
    // compare these names exactly.
    try {
        std::rethrow_exception(error);
    } catch (const ExceptionBase& e) {
        return e.typeName();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("OutOfMemoryError");
    } catch (const std::invalid_argument&) {
        return QStringLiteral("ArgumentError");
    } catch (const std::out_of_range&) {
        return QStringLiteral("RangeError");
    } catch (const std::system_error&) {
        return QStringLiteral("SystemError");
    } catch (const std::exception&) {
        return QStringLiteral("Exception");
    } catch (...) {
        return QStringLiteral("Object");
    }
}

namespace {

// Exception data is logged and uploaded: credentials inside it never appear in clear.
bool isSecretKey(const QString& key)
{
    const QString lowered = key.toLower();
    for (const char* marker : {"secret", "password", "token", "apikey", "api_key"}) {
        // A marker may stand anywhere in the key: "accessToken" is lowered to "accesstoken", which
        // contains "token".
        if (lowered.contains(QLatin1String(marker))) {
            return true;
        }
    }
    return false;
}

QVariant masked(const QVariant& data)
{
    if (data.typeId() == QMetaType::QVariantMap) {
        QVariantMap map = data.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            // A secret key hides its whole value, even a nested map; other values are searched
            // deeper. So {"user": {"password": "x"}} becomes {"user": {"password": "***"}}, in the
            // copy only.
            it.value() = isSecretKey(it.key()) ? QVariant(QStringLiteral("***")) : masked(it.value());
        }
        return map;
    }
    if (data.typeId() == QMetaType::QVariantList) {
        QVariantList list = data.toList();
        for (QVariant& item : list) {
            item = masked(item);
        }
        return list;
    }
    return data;
}

} // namespace

QString dataText(const QVariant& data) { return textForm(masked(data)); }

} // namespace sonorell
