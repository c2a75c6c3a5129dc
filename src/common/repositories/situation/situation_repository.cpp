/*
 * Keeps one shared object per situation in button order and answers lookups by name, by button
 * index and by id. A name goes through nameTable to an id, and buttonIndexOf turns that id into
 * the slot of m_buttons holding the object. apply overwrites the labels in place and leaves the
 * ids and engine values alone.
 */
#include "common/repositories/situation/situation_repository.h"

#include <QHash>

#include <algorithm>

namespace sonorell {

namespace {

const QString kRelaxedLabel = QStringLiteral("Relaxed");
const QString kMysticalLabel = QStringLiteral("Suspense");
const QString kCombatLabel = QStringLiteral("Action");

// Lower-case names only: "Relaxed" is not in it and falls back like any unknown name.
const QHash<QString, SituationId>& nameTable()
{
    static const QHash<QString, SituationId> table {
        { QStringLiteral("relaxed"), SituationId::relaxed },
        { QStringLiteral("suspense"), SituationId::mystical },
        { QStringLiteral("mystical"), SituationId::mystical },
        { QStringLiteral("action"), SituationId::combat },
        { QStringLiteral("combat"), SituationId::combat },
    };
    return table;
}

// The result is also the index used on m_buttons, so these numbers and the order in the
// constructor have to change together.
int buttonIndexOf(SituationId id)
{
    switch (id) {
    case SituationId::relaxed:
        return 0;
    case SituationId::combat:
        return 1;
    case SituationId::mystical:
        return 2;
    }
    return 0;
}

SituationId idForName(const QString& name)
{
    return nameTable().value(name, SituationId::relaxed);
}

} // namespace

SituationRepository::SituationRepository()
    : m_buttons { std::make_shared<Situation>(SituationId::relaxed, 0.125, kRelaxedLabel),
        std::make_shared<Situation>(SituationId::combat, 0.875, kCombatLabel),
        std::make_shared<Situation>(SituationId::mystical, 0.375, kMysticalLabel) }
{
}

const SituationMappingConfig& SituationRepository::builtInNaming()
{
    // The arguments go relaxed, mystical, combat, which is not the button order.
    static const SituationMappingConfig naming(kRelaxedLabel, kMysticalLabel, kCombatLabel);
    return naming;
}

std::shared_ptr<Situation> SituationRepository::situation(SituationId id) const
{
    return m_buttons.at(static_cast<std::size_t>(buttonIndexOf(id)));
}

void SituationRepository::apply(const std::vector<SituationMappingConfigRef>& mappings)
{
    // Only the first mapping counts, and a null one is treated like an empty list.
    const SituationMappingConfig& mapping
        = mappings.empty() || !mappings.front() ? builtInNaming() : *mappings.front();
    // Decided label by label: a mapping with "Calm" for relaxed and an empty combat text gives
    // "Calm" and "Action".
    const auto label
        = [](const QString& given, const QString& builtIn) { return given.isEmpty() ? builtIn : given; };
    situation(SituationId::relaxed)->setDisplayName(label(mapping.relaxed(), kRelaxedLabel));
    situation(SituationId::mystical)->setDisplayName(label(mapping.mystical(), kMysticalLabel));
    situation(SituationId::combat)->setDisplayName(label(mapping.combat(), kCombatLabel));
}

QString SituationRepository::builtInLabel(const QString& situationId)
{
    // Compares with the id texts and not with nameTable, so "action" gives "Relaxed" here although
    // situationWithId finds combat for it.
    const SituationMappingConfig& naming = builtInNaming();
    if (situationId == situationIdName(SituationId::mystical)) {
        return naming.mystical();
    }
    if (situationId == situationIdName(SituationId::combat)) {
        return naming.combat();
    }
    return naming.relaxed();
}

SituationRef SituationRepository::situationWithId(const QString& name) const
{
    return situation(idForName(name));
}

SituationRef SituationRepository::situationAtButtonIndex(int index) const
{
    // Checked first because at() throws when out of range: -1 and 3 both give relaxed.
    if (index < 0 || index >= static_cast<int>(m_buttons.size())) {
        return situation(SituationId::relaxed);
    }
    return m_buttons.at(static_cast<std::size_t>(index));
}

int SituationRepository::buttonIndexForSituationId(const QString& name) const
{
    return buttonIndexOf(idForName(name));
}

int SituationRepository::buttonIndexForSituation(const Situation& situation) const
{
    // Matches by id and not by object, so a Situation that is not itself held in m_buttons still
    // finds its button.
    const auto found = std::find_if(m_buttons.begin(), m_buttons.end(),
        [&](const std::shared_ptr<Situation>& button) { return button->id() == situation.id(); });
    return found == m_buttons.end() ? -1 : static_cast<int>(found - m_buttons.begin());
}

} // namespace sonorell
