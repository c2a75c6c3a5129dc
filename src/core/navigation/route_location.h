#pragma once

#include <QString>
#include <QUrlQuery>

#include <any>
#include <optional>

namespace sonorell {

// Where a navigation goes: a path, its query and an object that travels with it. Locations built
// from parts percent-encode every query value; a location read from text keeps the text as given.
class RouteLocation {
public:
    // "/path?key=value&..." split at the first "?"; an empty path reads as "/".
    static RouteLocation parse(const QString& text, std::any extra = {});
    // A location of the path with one query value, taken literally (a "%" in it stays a "%").
    static RouteLocation withQuery(const QString& path, const QString& key, const QString& value);

    explicit RouteLocation(QString path = QStringLiteral("/"), QUrlQuery query = {}, std::any extra = {});

    const QString& path() const { return m_path; }
    const QUrlQuery& query() const { return m_query; }
    // The value of a query parameter, decoded; none when the location has no such parameter.
    std::optional<QString> queryParameter(const QString& key) const;
    const std::any& extra() const { return m_extra; }
    // The object travelling with the location when it is a T, else null.
    template <typename T> const T* extraAs() const { return std::any_cast<T>(&m_extra); }

    // The whole location as text: path, and "?" and the query when there is one.
    const QString& text() const { return m_text; }

private:
    QString m_path;
    QUrlQuery m_query;
    std::any m_extra;
    QString m_text;
};

} // namespace sonorell
