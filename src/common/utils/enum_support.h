#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <concepts>
#include <optional>
#include <type_traits>

namespace sonorell {

// The names of an enumeration's values, taken from the text of its declaration list; the
// values must run 0, 1, 2 ... in the order of that list (no initialisers).
class EnumNameTable {
public:
    EnumNameTable(const char* typeName, const char* valueList);

    const QString& typeName() const { return m_typeName; }
    // The value's name; the number itself for a value outside the list.
    QString valueName(int index) const;
    int count() const { return static_cast<int>(m_valueNames.size()); }

private:
    QString m_typeName;
    QStringList m_valueNames;
};

// Declares an enumeration whose text form is "Type.value".
#define SR_ENUM(Name, ...)                                                                         \
    enum class Name { __VA_ARGS__ };                                                               \
    SR_ENUM_NAMES(Name, __VA_ARGS__)

// Gives the names of an enumeration declared elsewhere, listed in declaration order.
#define SR_ENUM_NAMES(Name, ...)                                                                   \
    [[maybe_unused]] inline const ::sonorell::EnumNameTable& enumNameTable(Name)                   \
    {                                                                                              \
        static const ::sonorell::EnumNameTable table(#Name, #__VA_ARGS__);                         \
        return table;                                                                              \
    }

// Marks an enumeration of the SREnum family: its values carry a text, given by
// `QString asString(Name)` declared beside it, and that text is their text form.
#define SR_DECLARE_SR_ENUM(Name)                                                                   \
    [[maybe_unused]] constexpr bool isSREnum(Name) { return true; }

template <typename E>
concept SREnum = std::is_enum_v<E> && requires(E value) {
    requires isSREnum(E{});
    { asString(value) } -> std::convertible_to<QString>;
};

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E value) {
    { enumNameTable(value) } -> std::same_as<const EnumNameTable&>;
};

template <typename E>
concept TextFormEnum = SREnum<E> || NamedEnum<E>;

// The value's bare name as declared ("low", not "Type.low").
template <NamedEnum E>
QString enumValueName(E value)
{
    return enumNameTable(value).valueName(static_cast<int>(value));
}

// How messages name a value, SREnum or not: "Type.value".
template <NamedEnum E>
QString printedForm(E value)
{
    return enumNameTable(value).typeName() + QLatin1Char('.') + enumValueName(value);
}

// The value's text form: the text of an SREnum value, otherwise "Type.value".
template <TextFormEnum E>
QString enumText(E value)
{
    if constexpr (SREnum<E>) {
        return asString(value);
    } else {
        return printedForm(value);
    }
}

// Every value of an enumeration declared with its names, in declaration order.
template <NamedEnum E>
QList<E> enumValues()
{
    QList<E> values;
    const int count = enumNameTable(E{}).count();
    for (int i = 0; i < count; ++i) {
        values << static_cast<E>(i);
    }
    return values;
}

namespace EnumParsing {

// The first of the values whose text form equals the text exactly (case-sensitive).
template <TextFormEnum E>
std::optional<E> tryParse(const QList<E>& values, const QString& text)
{
    for (const E value : values) {
        if (enumText(value) == text) {
            return value;
        }
    }
    return std::nullopt;
}

// The value whose bare name ("low", not "Type.low") matches the text, in the given letter case
// sensitivity.
template <NamedEnum E>
std::optional<E> tryParseName(const QString& text, Qt::CaseSensitivity caseSensitivity = Qt::CaseSensitive)
{
    for (const E value : enumValues<E>()) {
        if (enumNameTable(value).valueName(static_cast<int>(value)).compare(text, caseSensitivity) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace EnumParsing

} // namespace sonorell
