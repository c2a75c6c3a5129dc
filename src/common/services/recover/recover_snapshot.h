#pragma once

#include "common/json/json_fields.h"

#include <QString>
#include <QStringList>

#include <variant>

namespace sonorell {

// The play state that the next start restores. A mutable record: each reader gets its own copy.
class RecoverSnapshot {
public:
    static constexpr const char* kTypeName = "RecoverSnapshot";
    // A single value written by a control: an integer, a real or a text.
    using Value = std::variant<int, double, QString>;

    QString universeId;
    QString presetId;
    QString sceneId;
    double intensity = 0.5;
    int mood = 1;
    double globalAmbienceIntensity = 1.0;
    // Alias production codes in insertion order, each once.
    QStringList globals;
    double soundVolume = 0.8;
    double musicVolume = 1.0 / 3.0;
    double localVolume = 1.0 / 3.0;
    double globalVolume = 1.0 / 3.0;
    double mainVolume = 1.0;
    QString situation = QStringLiteral("relaxed");
    int location = 0;
    QString musicSelection;
    QString combatSelection;

    // A value of the wrong type raises UnexceptedFieldTypeException; unknown keys are ignored.
    static RecoverSnapshot fromJson(const Json& json);
    Json toJson() const;
    QString toString() const;

    // Raises PlainException for a key that is not a single value or a value of the wrong type.
    void updateValueByKey(const QString& key, const Value& value);
    void select(const QString& aliasProductionCode, bool selected);
};

} // namespace sonorell
