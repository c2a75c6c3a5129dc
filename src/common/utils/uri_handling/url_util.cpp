#include "common/utils/uri_handling/url_util.h"

#include "common/exception_handling/base_exception.h"
#include "common/utils/uri_handling/sr_password_parameter.h"
#include "utils/logger/logger.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cctype>

namespace sonorell {

namespace {

// A link encoded more times than this is not one anybody wrote; the bound only keeps a crafted
// text from being decoded for long.
constexpr int kMaxEncodingLevels = 16;

bool isHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// One level of "%xx" escapes decoded; a "%" without two hex digits stays as written and bytes that
// are not UTF-8 become U+FFFD, so any text can be looked at.
QString decodeEscapesLeniently(const QString& text)
{
    const QByteArray encoded = text.toUtf8();
    QByteArray decoded;
    decoded.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded.at(i) == '%' && i + 2 < encoded.size() && isHexDigit(encoded.at(i + 1))
            && isHexDigit(encoded.at(i + 2))) {
            decoded.append(QByteArray::fromHex(encoded.mid(i + 1, 2)));
            i += 2;
        } else {
            decoded.append(encoded.at(i));
        }
    }
    return QString::fromUtf8(decoded);
}

QString redactLiteralPassword(QString text)
{
    static const QRegularExpression pattern(
        QStringLiteral("(password)=[^&]*"), QRegularExpression::CaseInsensitiveOption);
    return text.replace(pattern, QStringLiteral("\\1=***"));
}

} // namespace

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
    for (qsizetype i = encoded.indexOf('%'); i >= 0; i = encoded.indexOf('%', i + 1)) {
        if (i + 2 >= encoded.size() || !isHexDigit(encoded.at(i + 1)) || !isHexDigit(encoded.at(i + 2))) {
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
    Logger().info(LogModule::deeplink,
        QStringLiteral("Parameter extracted: Key: ") + redactPassword(key) + QStringLiteral(", Value: ")
            + (isPasswordKey(key) ? QStringLiteral("***") : redactPassword(value)));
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
    QString shown = redactLiteralPassword(text);
    // An escaped "=" or "&", or a query escaped as a whole, hides the pairs from the pattern.
    // Each level is redacted before the next is decoded, so that an escaped "&" inside a value
    // already hidden cannot set a piece of it free; the text is shown decoded only down to the
    // deepest level at which a value had to be hidden.
    QString level = shown;
    for (int depth = 0; depth < kMaxEncodingLevels; ++depth) {
        const QString decoded = decodeEscapesLeniently(level);
        if (decoded == level) {
            break;
        }
        level = redactLiteralPassword(decoded);
        if (level != decoded) {
            shown = level;
        }
    }
    return shown;
}

bool UrlUtil::isPasswordKey(const QString& key)
{
    QString level = key;
    for (int depth = 0; depth <= kMaxEncodingLevels; ++depth) {
        if (level.compare(QLatin1String(SRPasswordParameter::kKey), Qt::CaseInsensitive) == 0) {
            return true;
        }
        const QString decoded = decodeEscapesLeniently(level);
        if (decoded == level) {
            break;
        }
        level = decoded;
    }
    return false;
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

bool UrlUtil::isTransportAllowed(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) {
        return true;
    }
    QHostAddress address;
    return scheme == QLatin1String("http") && address.setAddress(url.host()) && address.isLoopback();
}

} // namespace sonorell
