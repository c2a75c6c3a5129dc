#pragma once

#include "common/json/json_fields.h"

#include <QString>

#include <optional>

namespace sonorell {

// One colour entry of a skin. A colour is six hexadecimal digits (red, green, blue) without "#".
// Immutable.
class SkinColors {
public:
    SkinColors(QString color1, QString color2, std::optional<QString> foregroundColor = std::nullopt);

    // One "colors" object: "color1" and "color2" must be texts (a missing one is a type error too),
    // "foregroundColor" an optional text.
    static SkinColors fromJson(const Json& json);

    // The accent gradient runs from color1 to color2.
    const QString& color1() const { return m_color1; }
    const QString& color2() const { return m_color2; }
    // For icons and text on the accent; absent: the consumer keeps its default colours.
    const std::optional<QString>& foregroundColor() const { return m_foregroundColor; }

    bool operator==(const SkinColors&) const = default;

private:
    QString m_color1;
    QString m_color2;
    std::optional<QString> m_foregroundColor;
};

} // namespace sonorell
