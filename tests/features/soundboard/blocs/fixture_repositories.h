/*
 * Repositories that hand blocs a fixed list of entries in place of ones loaded from the engine.
 * The template base holds the list and answers the page calls with empty lists or success, and the
 * derived classes add the typed accessors, so a load call and its plain accessor give the same
 * entries. The config arguments are ignored, and no load has to run before the accessors can be
 * used.
 */
#pragma once

#include "common/entities/global.h"
#include "common/entities/local.h"
#include "common/entities/sound.h"
#include "common/repositories/asset_metadata/i_global_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/i_location_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/i_sound_asset_metadata_repository.h"

#include <vector>

namespace sonorell::testing {

// A loaded preset's entries, given as they are: nothing is loaded from the engine.
template <typename Interface, typename List> class FixtureEntries : public Interface {
public:
    // The list is set here, before a bloc sees it; the default gives a repository without entries.
    explicit FixtureEntries(List entries = {})
        : m_entries(std::move(entries))
    {
    }
    QCoro::Task<QList<KesaPageLocation>> getPageLocations(QStringList) override { co_return {}; }
    QCoro::Task<QList<std::shared_ptr<KesaPage>>> loadPages(QList<KesaPageLocation>) override
    {
        co_return {};
    }
    QCoro::Task<bool> reloadPages(QList<KesaPageLocation>) override { co_return true; }
    QCoro::Task<bool> unloadPages() override { co_return true; }
    QList<std::shared_ptr<KesaPage>> loadedPages() const override { return {}; }
    const std::vector<AssetInvalidException>& assetErrors() const override { return m_errors; }
    void resetErrors() override { }

protected:
    // The first entry on the button, or null.
    template <typename Entry> std::shared_ptr<Entry> atButton(int buttonIndex) const
    {
        // Scans in list order, so of two entries with button 3 the earlier one wins. Being a
        // template member, it is compiled only where called, so a list whose entries have no
        // button can use this base too.
        for (const auto& entry : m_entries) {
            if (entry->buttonIndex() == buttonIndex) {
                return entry;
            }
        }
        return nullptr;
    }

    List m_entries;
    std::vector<AssetInvalidException> m_errors;
};

class FixtureLocations : public FixtureEntries<ILocationAssetMetadataRepository, LocalList> {
public:
    using FixtureEntries::FixtureEntries;
    QCoro::Task<LocalList> loadLocals(std::vector<LocalConfig>) override { co_return m_entries; }
    // Returns a reference into this object, so it stays valid only as long as the repository does.
    const LocalList& locals() const override { return m_entries; }
    std::shared_ptr<Local> localAtButtonLocation(int buttonIndex) const override
    {
        return atButton<Local>(buttonIndex);
    }
};

class FixtureSounds : public FixtureEntries<ISoundAssetMetadataRepository, SoundList> {
public:
    using FixtureEntries::FixtureEntries;
    QCoro::Task<SoundList> loadSounds(std::vector<SoundConfig>) override { co_return m_entries; }
    const SoundList& sounds() const override { return m_entries; }
    std::shared_ptr<Sound> soundAtButtonLocation(int buttonIndex) const override
    {
        return atButton<Sound>(buttonIndex);
    }
};

class FixtureGlobals : public FixtureEntries<IGlobalAssetMetadataRepository, GlobalList> {
public:
    using FixtureEntries::FixtureEntries;
    QCoro::Task<GlobalList> loadGlobals(QString) override { co_return m_entries; }
    const GlobalList& globals() const override { return m_entries; }
};

} // namespace sonorell::testing
