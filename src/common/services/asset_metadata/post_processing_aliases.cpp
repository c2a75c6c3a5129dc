/*
 * Walks the active aliases of a catalogue once, gathers their tag keys and universes into sorted
 * lists, and puts out of use the music aliases that lack an alias production code. The links have
 * to be set beforehand, because validity and the split by kind both depend on the asset's kind.
 * Disabling waits until the walk and the report are done.
 */
#include "common/services/asset_metadata/post_processing_aliases.h"

#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_getter.h"
#include "utils/logger/logger.h"

#include <QSet>

#include <algorithm>

namespace sonorell {

namespace {

QStringList sortedList(const QSet<QString>& set)
{
    // A set has no fixed order. The sort compares code units, so "B" comes before "a".
    QStringList list(set.begin(), set.end());
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

PostProcessingAliases::PostProcessingAliases(const OrrinAliasMap& aliases)
    : m_aliases(aliases)
{
    logText = QLatin1String(kNoProductionCodeHeader);
    reportText = QLatin1String(kNoProductionCodeHeader);
}

void PostProcessingAliases::execute()
{
    // Sets while collecting, sorted once: the same lists as sorting after every alias.
    QSet<QString> known;
    QSet<QString> unknown;
    QSet<QString> presets;
    QSet<QString> others;
    for (const auto& [id, alias] : m_aliases) {
        if (alias->isInactive()) {
            continue;
        }
        for (const SRAliasTagItem& item : alias->tagItemList().items()) {
            (item.isFreeText() ? unknown : known).insert(item.key());
        }
        // Inactive aliases were passed over above, so this catches only music without a code. Its
        // tags and universe still go into the lists.
        if (!alias->isValid()) {
            logText += alias->toString() + QLatin1Char('\n');
            reportText += alias->name() + QLatin1Char('\n');
            hasInvalidMusicAlias = true;
            aliasIdsToDisable << id;
        }
        const QString universe
            = *SRAliasTagGetter(alias->tagItemList()).getUniverseTagValue(QString(), false);
        (alias->catalogueAssetType() == AssetVariantType::preset ? presets : others).insert(universe);
    }
    knownTagKeys = sortedList(known);
    unknownTagKeys = sortedList(unknown);
    presetUniverses = sortedList(presets);
    otherUniverses = sortedList(others);

    // One warning and one report cover all of them: the log has each alias in full, the report
    // just the names.
    if (hasInvalidMusicAlias) {
        Logger().warning(LogModule::universe, logText);
        SRExceptionHandler::instance().reportError(std::make_exception_ptr(SRException(reportText)));
    }
    for (const qint64 id : aliasIdsToDisable) {
        m_aliases.at(id)->disable();
    }
}

} // namespace sonorell
