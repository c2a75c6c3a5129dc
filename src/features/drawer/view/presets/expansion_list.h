#pragma once

#include "common/blocs/preset/preset_state.h"
#include "features/drawer/view/presets/view_model.h"
#include "utils/bloc/bloc_base.h"
#include "utils/bloc/state_holder.h"

#include <QScrollArea>

#include <vector>

namespace sonorell {

class ExpansionTitle;

// The two-level list of the preset screen: one collapsible group per category, each with a row per
// preset, scrolling vertically. Groups and rows are kept by key across rebuilds, so an edit or an
// open group survives a new list. Rows read the preset holder for the rename check.
class ExpansionList : public QScrollArea {
    Q_OBJECT

public:
    explicit ExpansionList(const StateHolder<PresetStates>& presets, QWidget* parent = nullptr);

    void setGroups(std::vector<ExpansionListItemViewModel> groups);
    const std::vector<ExpansionTitle*>& groups() const { return m_groups; }

private:
    const StateHolder<PresetStates>& m_presets;
    QWidget* m_column;
    std::vector<ExpansionTitle*> m_groups;
    BlocBase::Subscription m_subscription;
};

} // namespace sonorell
