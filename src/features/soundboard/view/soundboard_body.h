#pragma once

#include "common/blocs/selection_manager/selection_manager_state.h"

#include <QWidget>

#include <memory>

namespace sonorell {

class AppScope;
class IgnoreMock;
class PlaybackControlsView;
class SoundboardControlPanelContainerView;
class SoundboardBodyHolders;

// The board for one selected preset and snapshot: it makes the body's holders when it is made
// (after recreating the control panel's page controller), offers them to everything below it
// through a scope of its own, shows their errors and closes them when it goes. Above the control
// panel's area sits the transport bar, inert and dimmed in edit mode.
class SoundboardBody : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSmallBarHeight = 76;
    static constexpr int kBarHeight = 104;

    SoundboardBody(std::shared_ptr<const AppScope> scope, const SelectionManagerSelectedState& selection,
        QWidget* parent = nullptr);
    ~SoundboardBody() override;

    // Null when the holders could not be made (the engine was never created).
    SoundboardBodyHolders* holders() const { return m_holders.get(); }
    std::shared_ptr<const AppScope> scope() const { return m_scope; }
    PlaybackControlsView* transportBar() const { return m_bar; }
    IgnoreMock* transportBarMock() const { return m_barMock; }
    // What the control panel fills.
    QWidget* controlPanelArea() const { return m_controlPanelArea; }
    SoundboardControlPanelContainerView* controlPanel() const { return m_controlPanel; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeHolders(
        const std::shared_ptr<const AppScope>& parentScope, const SelectionManagerSelectedState& selection);
    void layOut(const std::shared_ptr<const AppScope>& parentScope);
    void updateBarHeight();

    std::unique_ptr<SoundboardBodyHolders> m_holders;
    std::shared_ptr<const AppScope> m_scope;
    PlaybackControlsView* m_bar = nullptr;
    IgnoreMock* m_barMock = nullptr;
    QWidget* m_controlPanelArea = nullptr;
    SoundboardControlPanelContainerView* m_controlPanel = nullptr;
};

} // namespace sonorell
