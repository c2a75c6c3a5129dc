/*
 * Keeps the optional variant links of an alias record and carries them to and from its stored
 * forms. A derived record passes its document to the protected constructor, adds linkProperties to
 * its own declaration, and calls the two append methods while writing. The key texts are repeated
 * in each of these places and have to stay identical, or a link that was written is not found when
 * the record is read.
 */
#pragma once

#include "common/models/global_asset/global_asset_schema.h"
#include "common/models/local_asset/local_asset_schema.h"
#include "common/models/locsit_music_map_asset/locsit_music_map_asset_schema.h"
#include "common/models/music_asset/music_asset_schema.h"
#include "common/models/skin_asset/skin_asset_schema.h"
#include "common/models/sound_asset/sound_asset_schema.h"
#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"
#include "common/utils/text_forms.h"

#include <QVariant>

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace sonorell {

namespace AliasLinks {

// The browser shows a linked object by its short form, an empty link as null.
template <typename Schema> QVariant map2(const std::optional<Schema>& object)
{
    // A type used as a link must offer toMap2(), with a result that a QVariant can hold.
    return object ? QVariant::fromValue(object->toMap2()) : QVariant();
}

} // namespace AliasLinks

// The variant links that the alias record has had since the version-4 layout, in their stored
// order; PresetSchema is the preset layout of the record's version. Each is a link to a variant
// stored by itself except the map asset, which is embedded in the alias record and goes with it.
template <typename PresetSchema> class AliasVariantLinks {
public:
    // An empty optional means no link of that kind. The getters return references into this
    // object, so they show later changes by the setters and must not outlive it.
    const std::optional<GlobalAssetSchema>& globalAssetVariant() const { return m_global; }
    const std::optional<LocalAssetSchema>& localAssetVariant() const { return m_local; }
    const std::optional<MusicAssetSchema>& musicAssetVariant() const { return m_music; }
    const std::optional<SoundAssetSchema>& soundAssetVariant() const { return m_sound; }
    const std::optional<PresetSchema>& presetAssetVariant() const { return m_preset; }
    const std::optional<SkinAssetSchema>& skinAssetVariant() const { return m_skin; }
    const std::optional<LocSitMusicMapAssetSchema>& locSitMusicAssetVariant() const { return m_locSitMusic; }
    // Each setter replaces its own link only, and std::nullopt clears it. Code that moves a record
    // to another kind has to clear the old link itself: AliasMapper::mapToA takes the first link
    // set, so a global link left behind would win over a new sound link.
    void setGlobalAssetVariant(std::optional<GlobalAssetSchema> variant) { m_global = std::move(variant); }
    void setLocalAssetVariant(std::optional<LocalAssetSchema> variant) { m_local = std::move(variant); }
    void setMusicAssetVariant(std::optional<MusicAssetSchema> variant) { m_music = std::move(variant); }
    void setSoundAssetVariant(std::optional<SoundAssetSchema> variant) { m_sound = std::move(variant); }
    void setPresetAssetVariant(std::optional<PresetSchema> variant) { m_preset = std::move(variant); }
    void setSkinAssetVariant(std::optional<SkinAssetSchema> variant) { m_skin = std::move(variant); }
    void setLocSitMusicAssetVariant(std::optional<LocSitMusicMapAssetSchema> variant)
    {
        m_locSitMusic = std::move(variant);
    }

protected:
    // Leaves all links empty. The constructors are protected, so the class serves only as a base
    // of a record.
    AliasVariantLinks() = default;

    // Reads each link by the key under which appendLinksToDoc writes it.
    explicit AliasVariantLinks(const nlohmann::ordered_json& doc)
        : m_global(dbdoc::embedded<GlobalAssetSchema>(doc, "globalAssetVariant"))
        , m_local(dbdoc::embedded<LocalAssetSchema>(doc, "localAssetVariant"))
        , m_music(dbdoc::embedded<MusicAssetSchema>(doc, "musicAssetVariant"))
        , m_sound(dbdoc::embedded<SoundAssetSchema>(doc, "soundAssetVariant"))
        , m_preset(dbdoc::embedded<PresetSchema>(doc, "presetAssetVariant"))
        , m_skin(dbdoc::embedded<SkinAssetSchema>(doc, "skinAssetVariant"))
        , m_locSitMusic(dbdoc::embedded<LocSitMusicMapAssetSchema>(doc, "locSitMusicAssetVariant"))
    {
    }

    // Static, because a derived record needs it while building its declaration, before there is
    // any instance. Only the names of the linked schemas are used, but each schema() runs to
    // provide its name, so none of them may lead back to the alias declaration under construction.
    static std::vector<DbProperty> linkProperties()
    {
        return { db::object(QStringLiteral("globalAssetVariant"), GlobalAssetSchema::schema()->name()),
            db::object(QStringLiteral("localAssetVariant"), LocalAssetSchema::schema()->name()),
            db::object(QStringLiteral("musicAssetVariant"), MusicAssetSchema::schema()->name()),
            db::object(QStringLiteral("soundAssetVariant"), SoundAssetSchema::schema()->name()),
            db::object(QStringLiteral("presetAssetVariant"), PresetSchema::schema()->name()),
            db::object(QStringLiteral("skinAssetVariant"), SkinAssetSchema::schema()->name()),
            db::object(
                QStringLiteral("locSitMusicAssetVariant"), LocSitMusicMapAssetSchema::schema()->name()) };
    }

    // Linked variants go in whole: adding the record adds or replaces them by their keys.
    void appendLinksToDoc(nlohmann::ordered_json& doc) const
    {
        using dbdoc::ofEmbedded;
        // Each key is assigned even when its link is empty, so the set of keys does not depend on
        // the variant's kind. New keys go to the end of an ordered_json, which gives the same
        // order as linkProperties.
        doc["globalAssetVariant"] = ofEmbedded(m_global);
        doc["localAssetVariant"] = ofEmbedded(m_local);
        doc["musicAssetVariant"] = ofEmbedded(m_music);
        doc["soundAssetVariant"] = ofEmbedded(m_sound);
        doc["presetAssetVariant"] = ofEmbedded(m_preset);
        doc["skinAssetVariant"] = ofEmbedded(m_skin);
        doc["locSitMusicAssetVariant"] = ofEmbedded(m_locSitMusic);
    }

    void appendLinksToMap(OrderedTextMap& map) const
    {
        using AliasLinks::map2;
        // Empty links are appended too, as null, so the entries and their order are the same for
        // an alias of any kind.
        map.append({ QStringLiteral("globalAssetVariant"), map2(m_global) });
        map.append({ QStringLiteral("localAssetVariant"), map2(m_local) });
        map.append({ QStringLiteral("musicAssetVariant"), map2(m_music) });
        map.append({ QStringLiteral("soundAssetVariant"), map2(m_sound) });
        map.append({ QStringLiteral("presetAssetVariant"), map2(m_preset) });
        map.append({ QStringLiteral("skinAssetVariant"), map2(m_skin) });
        map.append({ QStringLiteral("locSitMusicAssetVariant"), map2(m_locSitMusic) });
    }

private:
    // The links are held by value: copying a record copies its linked variant records, and a
    // change to the copy leaves the first one as it was.
    std::optional<GlobalAssetSchema> m_global;
    std::optional<LocalAssetSchema> m_local;
    std::optional<MusicAssetSchema> m_music;
    std::optional<SoundAssetSchema> m_sound;
    // The one link whose type depends on the template parameter; AliasSchema fills it in with
    // PresetDataSchema.
    std::optional<PresetSchema> m_preset;
    std::optional<SkinAssetSchema> m_skin;
    std::optional<LocSitMusicMapAssetSchema> m_locSitMusic;
};

} // namespace sonorell
