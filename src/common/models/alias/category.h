#pragma once

#include <QString>

namespace sonorell {

// A content category as the library groups presets: a capitalised `category` tag value.
class Category {
public:
    explicit Category(QString name)
        : m_name(std::move(name))
    {
    }

    const QString& name() const { return m_name; }

    bool operator==(const Category&) const = default;

private:
    QString m_name;
};

} // namespace sonorell
