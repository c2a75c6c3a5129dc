#pragma once

#include "common/blocs/preset/preset_state.h"
#include "features/drawer/view/presets/view_model.h"
#include "utils/animation/value_animation.h"
#include "utils/bloc/state_holder.h"

#include <QWidget>

#include <vector>

class QLabel;

namespace sonorell {

class ExpansionSubtitle;
class MyIconButton;

// One group of the preset list: its name centred between the turning arrow and a placeholder of
// the arrow's size, and below it the rows, growing and shrinking with the expand animation. A
// closed group drops its rows once the animation has run back.
class ExpansionTitle : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kExpandDuration { 200 };
    static constexpr int kEndPlaceholder = 28;
    static constexpr int kArrowSize = 30;

    ExpansionTitle(const StateHolder<PresetStates>& presets, ExpansionListItemViewModel viewModel,
        QWidget* parent = nullptr);

    const ExpansionListItemViewModel& viewModel() const { return m_viewModel; }
    // A new view model: rows are kept by key, and a changed `isExpanded` runs the animation.
    void setViewModel(ExpansionListItemViewModel viewModel);
    // Follows a new state of the preset holder.
    void refresh();

    bool isExpanded() const { return m_isExpanded; }
    // The body is dropped: not expanded and the animation at its start.
    bool isClosed() const;
    double heightFactor() const;
    // -0.25 (closed) to 0 (open) turns.
    double iconTurns() const;

    QLabel* titleLabel() const { return m_title; }
    MyIconButton* arrowButton() const { return m_arrow; }
    QWidget* body() const { return m_body; }
    const std::vector<ExpansionSubtitle*>& rows() const { return m_rows; }

    // The arrow's work: flips the group open or closed.
    void setExpanded();

private:
    void controllExpandAnimation();
    void syncRows();
    void rebuild();

    const StateHolder<PresetStates>& m_presets;
    ExpansionListItemViewModel m_viewModel;
    bool m_isExpanded;
    ValueAnimation m_controller;

    QLabel* m_title;
    MyIconButton* m_arrow;
    QWidget* m_body;
    QWidget* m_rowsHost;
    std::vector<ExpansionSubtitle*> m_rows;
};

} // namespace sonorell
