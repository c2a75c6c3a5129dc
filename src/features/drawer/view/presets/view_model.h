#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace sonorell {

// One row of the expansion list: a preset with its flags and what the row's controls do.
struct SubExpansionListItemViewModel {
    QString title;
    QString key;
    bool isFactory = false;
    bool isSelected = false;
    std::function<void(const QString& newName)> onRename;
    std::function<void()> onDelete;
    std::function<void()> onSelect;
    std::function<void()> onReveal;
};

// One collapsible group of the expansion list.
struct ExpansionListItemViewModel {
    QString title;
    QString key;
    bool isExpanded = false;
    std::vector<SubExpansionListItemViewModel> items;
};

} // namespace sonorell
