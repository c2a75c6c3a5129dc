#pragma once

#include <QString>

#include <optional>

namespace sonorell {

// What start-up learnt about this installation. Immutable; every change is a new value.
class StartupState {
public:
    StartupState() = default;
    StartupState(bool isDbEmpty, bool overlayVisible, std::optional<bool> isFirstInstallation)
        : m_isDbEmpty(isDbEmpty)
        , m_overlayVisible(overlayVisible)
        , m_isFirstInstallation(isFirstInstallation)
    {
    }

    // No configuration record of the shipped default configuration is stored.
    bool isDbEmpty() const { return m_isDbEmpty; }
    // The user asked the content-update page for its tutorial overlay.
    bool overlayVisible() const { return m_overlayVisible; }
    // Absent until the start-up check has run.
    std::optional<bool> isFirstInstallation() const { return m_isFirstInstallation; }

    StartupState copyWith(std::optional<bool> isDbEmpty = std::nullopt,
        std::optional<bool> isFirstInstallation = std::nullopt,
        std::optional<bool> overlayVisible = std::nullopt) const
    {
        return StartupState(isDbEmpty.value_or(m_isDbEmpty), overlayVisible.value_or(m_overlayVisible),
            isFirstInstallation.has_value() ? isFirstInstallation : m_isFirstInstallation);
    }

    bool operator==(const StartupState&) const = default;

    QString toString() const;

private:
    bool m_isDbEmpty = false;
    bool m_overlayVisible = false;
    std::optional<bool> m_isFirstInstallation;
};

} // namespace sonorell
