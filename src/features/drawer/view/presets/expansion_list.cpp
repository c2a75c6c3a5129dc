/*
 * Shows the preset groups in one scrolling column and brings that column in line with each new
 * list. The groups stand at layout positions 0 to n-1 with a stretch behind them, and m_groups
 * holds them in the same order. A change of the preset holder's state reaches the rows through the
 * subscription and each group's refresh(), without touching which groups exist.
 */
#include "features/drawer/view/presets/expansion_list.h"

#include "common/widgets/indicators/app_scroll_behavior.h"
#include "features/drawer/view/presets/expansion_title.h"

#include <QVBoxLayout>

#include <algorithm>

namespace sonorell {

ExpansionList::ExpansionList(const StateHolder<PresetStates>& presets, QWidget* parent)
    : QScrollArea(parent)
    , m_presets(presets)
    , m_column(new QWidget())
{
    setObjectName(QStringLiteral("menu_presets_list"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(
        QStringLiteral("QScrollArea { background: transparent; }") + AppScrollBehavior::thinScrollBarStyle());
    viewport()->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(m_column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch takes up spare height, so a short list stays at the top.
    layout->addStretch(1);
    setWidget(m_column);
    // The list stands on the screen's own surface; setWidget turns the filling on.
    m_column->setAutoFillBackground(false);
    // The rows show nothing while the holder has no loaded list, and check names against it.
    m_subscription = m_presets.listen([this](const PresetStates& /*state*/) {
        for (ExpansionTitle* group : m_groups) {
            group->refresh();
        }
    });
}

void ExpansionList::setGroups(std::vector<ExpansionListItemViewModel> groups)
{
    auto* layout = static_cast<QVBoxLayout*>(m_column->layout());
    std::vector<ExpansionTitle*> kept;
    for (ExpansionListItemViewModel& group : groups) {
        const auto found = std::find_if(m_groups.begin(), m_groups.end(),
            [&](ExpansionTitle* title) { return title->viewModel().key == group.key; });
        if (found != m_groups.end()) {
            ExpansionTitle* title = *found;
            // Taking matches out leaves only the vanished groups in m_groups for the deletion
            // below. With A and B present and B and C arriving, B is reused, C is created and A is
            // deleted.
            m_groups.erase(found);
            title->setViewModel(std::move(group));
            kept.push_back(title);
        } else {
            kept.push_back(new ExpansionTitle(m_presets, std::move(group), m_column));
        }
    }
    for (ExpansionTitle* gone : m_groups) {
        layout->removeWidget(gone);
        delete gone;
    }
    m_groups = std::move(kept);
    for (ExpansionTitle* title : m_groups) {
        layout->removeWidget(title);
    }
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        // Index i lies before the stretch, which therefore stays last.
        layout->insertWidget(static_cast<int>(i), m_groups.at(i));
    }
}

} // namespace sonorell
