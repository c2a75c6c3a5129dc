#pragma once

#include "common/persistence/db_schema_ref.h"
#include "common/utils/text_forms.h"

#include <QString>

#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// The stored colour entry of a skin, embedded in its colour list.
class ColorSchema {
public:
    ColorSchema(QString color1, QString color2, std::optional<QString> foregroundColor = std::nullopt);

    static DbSchemaRef schema();

    const QString& color1() const { return m_color1; }
    const QString& color2() const { return m_color2; }
    const std::optional<QString>& foregroundColor() const { return m_foregroundColor; }
    void setColor1(QString color) { m_color1 = std::move(color); }
    void setColor2(QString color) { m_color2 = std::move(color); }
    void setForegroundColor(std::optional<QString> color) { m_foregroundColor = std::move(color); }

    nlohmann::ordered_json toDoc() const;
    static ColorSchema fromDoc(const nlohmann::ordered_json& doc);
    // For the database dump and the developer's database browser.
    OrderedTextMap toMap() const;

    bool operator==(const ColorSchema&) const = default;

private:
    QString m_color1;
    QString m_color2;
    std::optional<QString> m_foregroundColor;
};

} // namespace sonorell
