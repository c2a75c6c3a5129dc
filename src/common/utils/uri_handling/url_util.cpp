#include "common/utils/uri_handling/url_util.h"

#include "common/exception_handling/base_exception.h"
#include "common/utils/uri_handling/sr_password_parameter.h"
#include "utils/logger/logger.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <cctype>

namespace sonorell {

QByteArray UrlUtil::decodeBase64(const QString& text)
{
    const QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(text.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
    switch (decoded.decodingStatus) {
    case QByteArray::Base64DecodingStatus::Ok:
        return decoded.decoded;
    case QByteArray::Base64DecodingStatus::IllegalInputLength:
        throw SRException(QStringLiteral("Invalid Base64 text: illegal input length."));
    case QByteArray::Base64DecodingStatus::IllegalCharacter:
        throw SRException(QStringLiteral("Invalid Base64 text: illegal character."));
    case QByteArray::Base64DecodingStatus::IllegalPadding:
        throw SRException(QStringLiteral("Invalid Base64 text: illegal padding."));
    }
    throw SRException(QStringLiteral("Invalid Base64 text."));
}

std::optional<QString> UrlUtil::decodeComponent(const QString& text)
{
    const QByteArray encoded = text.toUtf8();
    const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    for (qsizetype i = encoded.indexOf('%'); i >= 0; i = encoded.indexOf('%', i + 1)) {
        if (i + 2 >= encoded.size() || !isHex(encoded.at(i + 1)) || !isHex(encoded.at(i + 2))) {
            return std::nullopt;
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(QByteArray::fromPercentEncoding(encoded));
    if (utf8.hasError()) {
        return std::nullopt;
    }
    return decoded;
}

std::pair<QString, QString> UrlUtil::splitKeyValue(const QString& pair)
{
    const qsizetype equals = pair.indexOf(QLatin1Char('='));
    if (equals < 0) {
        throw SRException(QStringLiteral("Not a key/value pair : ") + redactPassword(pair));
    }
    const QString key = pair.left(equals);
    // Further "=", such as Base64 padding, belong to the value.
    const QString value = pair.mid(equals + 1);
    const bool secret = key.toLower() == QLatin1String(SRPasswordParameter::kKey);
    Logger().info(LogModule::deeplink,
        QStringLiteral("Parameter extracted: Key: ") + key + QStringLiteral(", Value: ")
            + (secret ? QStringLiteral("***") : value));
    if (key.isEmpty()) {
        throw SRException(QStringLiteral("Key is empty. Value:") + redactPassword(pair));
    }
    if (value.isEmpty()) {
        throw SRException(QStringLiteral("Value is empty. Value:") + redactPassword(pair));
    }
    return { key.toLower(), value };
}

QString UrlUtil::redactPassword(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("(password)=[^&]*"), QRegularExpression::CaseInsensitiveOption);
    QString result = text;
    return result.replace(pattern, QStringLiteral("\\1=***"));
}

bool UrlUtil::isToken(const QString& parameterText)
{
    const QString lower = parameterText.toLower();
    const bool namesAll = lower.contains(QLatin1String("version")) && lower.contains(QLatin1String("user"))
        && lower.contains(QLatin1String("password"));
    return !namesAll && !parameterText.contains(QLatin1Char('&'));
}

QString UrlUtil::redactLink(const QString& link)
{
    const qsizetype question = link.indexOf(QLatin1Char('?'));
    if (question >= 0 && question + 1 < link.size() && isToken(link.mid(question + 1))) {
        return link.left(question + 1) + QStringLiteral("***");
    }
    return redactPassword(link);
}

} // namespace sonorell
