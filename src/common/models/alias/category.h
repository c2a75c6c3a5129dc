#pragma once

#include <QString>

namespace sonorell {

// A content category as the library groups presets: a capitalised `category` tag value, with a
// flag for the screens (false for every category made from presets).
class Category {
public:
    explicit Category(QString name, bool selected = false)
        : m_name(std::move(name))
        , m_selected(selected)
    {
    }

    const QString& name() const { return m_name; }
    bool selected() const { return m_selected; }

    bool operator==(const Category&) const = default;

private:
    QString m_name;
    bool m_selected;
};

} // namespace sonorell
