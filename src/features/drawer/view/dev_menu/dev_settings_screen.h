#pragma once

#include "common/widgets/dialogs/page_scaffold.h"

#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedLayout;

namespace sonorell {

class AppScope;
class GradientSwitchTile;
class IAliasDataProvider;
class PersistentStorage;

// Five developer switches, each kept in the secure store and in a process-wide flag that the rest
// of the program reads the next time it looks.
class DevSettingsScreen : public PageScaffold {
    Q_OBJECT

public:
    static constexpr const char* kFormula8 = "Alternative Formula 8";
    static constexpr const char* kPulsating = "Pulsating Play Button";
    static constexpr const char* kPreferPrivate = "Prefer Private Assets";
    static constexpr const char* kForceStandard = "Force Standard Layout";
    static constexpr const char* kCompactSliders = "Compact Sliders";

    explicit DevSettingsScreen(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);

    // Shown over the window of `context`, dismissible from outside; returns once closed.
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<const AppScope> scope);

    bool isLoaded() const { return m_loaded; }
    // The row of that title, or null.
    GradientSwitchTile* tile(const QString& title) const;
    QLabel* layoutHeader() const { return m_layoutHeader; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Values {
        bool alternativeFormula8 = false;
        bool enablePulsatingPlayButton = false;
        bool preferPrivateAssets = false;
        bool forceStandardLayout = false;
        bool showCompactSliders = false;
    };

    QCoro::Task<void> loadFromStorage();
    QCoro::Task<void> setAlternativeFormula8(bool value);
    QCoro::Task<void> setEnablePulsatingPlayButton(bool value);
    QCoro::Task<void> setPreferPrivateAssets(bool value);
    QCoro::Task<void> setForceStandardLayout(bool value);
    QCoro::Task<void> setShowCompactSliders(bool value);
    // Copies the values into the process-wide flags.
    void applyFlags() const;
    // Shows the values and the rows that apply to the window now.
    void redraw();

    std::shared_ptr<const AppScope> m_scope;
    std::shared_ptr<PersistentStorage> m_storage;
    Values m_values;
    bool m_loaded = false;
    QStackedLayout* m_stack;
    QLabel* m_layoutHeader;
    GradientSwitchTile* m_formula8;
    GradientSwitchTile* m_pulsating;
    GradientSwitchTile* m_preferPrivate;
    GradientSwitchTile* m_forceStandard;
    GradientSwitchTile* m_compactSliders;
};

} // namespace sonorell
