/*
 * Answers questions about a preset from its data and tags, and makes changed copies of it. The
 * category tag decides whether it is a factory preset, and the universe tag supplies a universe
 * when none was stored. Copies go through copyWith, which hands the stored universe on;
 * overWriteWith builds on it to give one preset's content another's id.
 */
#include "common/entities/preset.h"

#include "common/extensions/string_extension.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_getter.h"
#include "common/utils/text_forms.h"

namespace sonorell {

namespace {

// An absent value goes to textForm as an invalid QVariant, so present and absent values take the
// same path to their text.
template <typename T> QString textOrNull(const std::optional<T>& value)
{
    return textForm(value ? QVariant::fromValue(*value) : QVariant());
}

} // namespace

Preset::Preset(PresetData data, std::optional<Universe> universe)
    : m_data(std::move(data))
    , m_universe(std::move(universe))
{
}

bool Preset::isFactory() const
{
    // The tag getter returns an optional even with a default given, hence the second fallback to
    // an empty text.
    const QString category = SRAliasTagGetter(m_data.tags())
                                 .getValueAsString(SRAliasTag::category, QString())
                                 .value_or(QString());
    return isFactoryCategory(category);
}

bool Preset::isFactoryCategory(const QString& category)
{
    return StringExtension::capitalize(category) == QStringLiteral("Factory");
}

Universe Preset::universe() const
{
    // A stored universe wins over the tags. Without one, the universe below is built anew on each
    // call and not kept.
    if (m_universe) {
        return *m_universe;
    }
    // The name's read reports a missing universe tag; the universe need not report it again.
    return Universe({ .tagsAsStrings = m_data.tags().asKeyValueList(),
        .defaultDisplayName = SRAliasTagGetter(m_data.tags()).getUniverseTagValue(),
        .reportMissingUniverseTag = false });
}

SpecialConfigRef Preset::winCombat() const
{
    return firstSpecial(SpecialType::winCombat);
}

SpecialConfigRef Preset::loseCombat() const
{
    return firstSpecial(SpecialType::loseCombat);
}

SpecialConfigRef Preset::firstSpecial(SpecialType type) const
{
    // Entries are dereferenced unchecked, so the special list must not hold null. With several of
    // one type, list order decides.
    for (const SpecialConfigRef& special : m_data.specials()) {
        if (special->type() == type) {
            return special;
        }
    }
    return nullptr;
}

Preset Preset::copyWith(const Changes& changes) const
{
    // Complete new data replaces the old as a whole, yet the stored universe stays that of this
    // preset.
    if (changes.data) {
        return Preset(*changes.data, m_universe);
    }
    // Designated initialisers must follow the order in which the target struct declares its
    // fields, so a new field cannot simply be added at the end.
    return Preset(m_data.copyWith({ .defaultDisplayName = changes.newPresetName,
                      .defaultLocalButtonInt = changes.defaultLocalButtonInt,
                      .globals = changes.globals,
                      .id = changes.id,
                      .locals = changes.locals,
                      .scenes = changes.scenes,
                      .soundPanelName = changes.soundPanelName,
                      .sounds = changes.sounds }),
        m_universe);
}

Preset Preset::overWriteWith(const Preset& other) const
{
    // The copy is made from `other`, so its stored universe comes along with its content; this
    // preset supplies nothing but the id.
    return other.copyWith({ .id = UuidValue(m_data.uuid().uuid().toLower()) });
}

QString Preset::toString() const
{
    return QStringLiteral("Preset aliasProductionCode:{") + textOrNull(m_data.aliasProductionCode())
        + QStringLiteral("}, assetVariantId:{") + textOrNull(m_data.assetVariantId())
        + QStringLiteral("}, orrinAssetVariantProductionCode:{")
        + textOrNull(m_data.orrinAssetVariantProductionCode()) + QStringLiteral("}, defaultDisplayName:{")
        + m_data.defaultDisplayName() + QStringLiteral("}, id:{") + m_data.uuid().uuid()
        + QStringLiteral("}");
}

} // namespace sonorell
