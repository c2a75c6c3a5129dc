#include "core/navigation/route_location.h"

#include <QUrl>

namespace sonorell {

RouteLocation RouteLocation::parse(const QString& text, std::any extra)
{
    const qsizetype question = text.indexOf(QLatin1Char('?'));
    const QString path = question < 0 ? text : text.left(question);
    RouteLocation location(path.isEmpty() ? QStringLiteral("/") : path,
        question < 0 ? QUrlQuery() : QUrlQuery(text.mid(question + 1)), std::move(extra));
    location.m_text = text;
    return location;
}

RouteLocation RouteLocation::withQuery(const QString& path, const QString& key, const QString& value)
{
    QUrlQuery query;
    // QUrlQuery reads "%xx" in what it is given as an escape; a literal "%" must be escaped first.
    query.addQueryItem(key, QString(value).replace(QLatin1Char('%'), QStringLiteral("%25")));
    return RouteLocation(path, query);
}

// m_text is declared last, so m_path and m_query are already filled when it is built from them.
RouteLocation::RouteLocation(QString path, QUrlQuery query, std::any extra)
    : m_path(std::move(path))
    , m_query(std::move(query))
    , m_extra(std::move(extra))
    , m_text(m_query.isEmpty() ? m_path : m_path + QLatin1Char('?') + m_query.toString(QUrl::FullyEncoded))
{
}

std::optional<QString> RouteLocation::queryParameter(const QString& key) const
{
    // Keeps a missing parameter apart from an empty one: for "a", "?a=" gives an empty string and
    // "?b=1" gives none.
    if (!m_query.hasQueryItem(key)) {
        return std::nullopt;
    }
    return m_query.queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace sonorell
