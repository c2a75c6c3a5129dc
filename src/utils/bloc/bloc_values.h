#pragma once

#include <QString>

#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace sonorell {

// How the framework names and shows events and states in texts: a std::variant by its current
// alternative, a shared_ptr by its target, a value by its typeName() or static kTypeName, and by
// its toString() when it has one, else by the generic text "Instance of '<type name>'".

namespace bloc_detail {

template <typename T>
struct IsVariant : std::false_type {};
template <typename... A>
struct IsVariant<std::variant<A...>> : std::true_type {};

template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <typename T>
inline constexpr bool kAlwaysFalse = false;

} // namespace bloc_detail

template <typename T>
QString blocTypeName(const T& value)
{
    if constexpr (bloc_detail::IsVariant<T>::value) {
        return std::visit([](const auto& alternative) { return blocTypeName(alternative); }, value);
    } else if constexpr (bloc_detail::IsSharedPtr<T>::value) {
        return value ? blocTypeName(*value) : QStringLiteral("Null");
    } else if constexpr (requires { { value.typeName() } -> std::convertible_to<QString>; }) {
        return value.typeName();
    } else if constexpr (requires { T::kTypeName; }) {
        return QString::fromUtf8(T::kTypeName);
    } else {
        static_assert(bloc_detail::kAlwaysFalse<T>, "events and states name themselves with kTypeName");
    }
}

template <typename T>
QString blocText(const T& value)
{
    if constexpr (bloc_detail::IsVariant<T>::value) {
        return std::visit([](const auto& alternative) { return blocText(alternative); }, value);
    } else if constexpr (bloc_detail::IsSharedPtr<T>::value) {
        return value ? blocText(*value) : QStringLiteral("null");
    } else if constexpr (requires { { value.toString() } -> std::convertible_to<QString>; }) {
        return value.toString();
    } else {
        return QStringLiteral("Instance of '") + blocTypeName(value) + QLatin1Char('\'');
    }
}

// The text of a state's phase, for holders whose transitions are shown by phase; a state
// offers it through observerPhase().
template <typename T>
std::optional<QString> blocPhaseText(const T& value)
{
    if constexpr (bloc_detail::IsVariant<T>::value) {
        return std::visit([](const auto& alternative) { return blocPhaseText(alternative); }, value);
    } else if constexpr (bloc_detail::IsSharedPtr<T>::value) {
        return value ? blocPhaseText(*value) : std::nullopt;
    } else if constexpr (requires { { value.observerPhase() } -> std::convertible_to<QString>; }) {
        return QString(value.observerPhase());
    } else {
        return std::nullopt;
    }
}

} // namespace sonorell
