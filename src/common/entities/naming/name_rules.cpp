/*
 * Proposes names for presets and scenes and checks typed names against those in use. The generate
 * functions cut a name to its stem and append a count, while defaultSceneName tries numbers until
 * one is free. Case matters for preset and scene names, but not in generateUniqueName and
 * isNameInUse. Nothing is stored here; each result depends on the lists passed in.
 */
#include "common/entities/naming/name_rules.h"

#include <algorithm>

namespace sonorell {

namespace {

// "Tavern #3" and "Tavern#3 #4" both give "Tavern", so numbers do not pile up when a generated
// name is used as the next input. A name that starts with "#" gives an empty stem.
QString nameStem(const QString& name)
{
    const qsizetype hash = name.indexOf(QLatin1Char('#'));
    return (hash < 0 ? name : name.left(hash)).trimmed();
}

} // namespace

QString generateName(const std::vector<Preset>& presets, const QString& name)
{
    const QString stem = nameStem(name);
    // This is a prefix match on the full display name: for the stem "Rain", the names "Rain #0"
    // and "Rainstorm" both count and the result is "Rain #2".
    const auto count = std::count_if(presets.begin(), presets.end(),
        [&](const Preset& preset) { return preset.data().defaultDisplayName().startsWith(stem); });
    return stem + QStringLiteral(" #") + QString::number(count);
}

QString generateUniqueName(const QStringList& existingNames, const QString& name)
{
    const QString stem = nameStem(name);
    // Existing names are cut by the same rule, so "Cave", "cave #1" and "Cave #7" count as three
    // for "Cave" and give "Cave #3", while "Cavern" does not count.
    const auto count = std::count_if(existingNames.begin(), existingNames.end(),
        [&](const QString& existing) { return nameStem(existing).compare(stem, Qt::CaseInsensitive) == 0; });
    return count > 0 ? stem + QStringLiteral(" #") + QString::number(count) : stem;
}

bool isNameInUse(const QStringList& names, const QString& text)
{
    return names.contains(text.trimmed(), Qt::CaseInsensitive);
}

PresetNameCheck checkPresetName(const std::vector<Preset>& presets, const QString& text)
{
    PresetNameCheck check;
    for (const Preset& preset : presets) {
        if (preset.data().defaultDisplayName() != text) {
            continue;
        }
        // The first match is kept, but the loop runs on: a later preset of the same name may be
        // the factory one, and isFactoryName must catch it.
        if (!check.presetToOverwrite) {
            check.presetToOverwrite = preset;
        }
        check.isFactoryName = check.isFactoryName || preset.isFactory();
    }
    return check;
}

namespace {

// `exempt` is a pointer, not an optional copy: GCC 12 takes the copy's guarded reads for
// uninitialised ones in an optimised build.
bool hasSceneNamed(
    const std::vector<SceneConfigRef>& scenes, const QString& name, const UuidValue* exempt = nullptr)
{
    return std::any_of(scenes.begin(), scenes.end(), [&](const SceneConfigRef& scene) {
        // Null entries are skipped, and the exempt scene is told by its id, so another scene with
        // the same name still clashes.
        return scene && scene->name() == name && !(exempt != nullptr && scene->id() == *exempt);
    });
}

} // namespace

QString defaultSceneName(const std::vector<SceneConfigRef>& scenes)
{
    // Example: with "Scene #1", "Scene #4" and "Intro" the search starts at 4, finds it taken and
    // returns "Scene #5". The loop needs no bound, as each scene can block only one candidate.
    for (qsizetype n = static_cast<qsizetype>(scenes.size()) + 1;; ++n) {
        const QString candidate = QStringLiteral("Scene #") + QString::number(n);
        if (!hasSceneNamed(scenes, candidate)) {
            return candidate;
        }
    }
}

QString sceneNameError(SceneNaming naming, const std::vector<SceneConfigRef>& scenes, const QString& text,
    const std::optional<UuidValue>& editedId)
{
    const QString name = text.trimmed();
    if (name.isEmpty()) {
        return {};
    }
    // For `create` a given editedId is ignored, so every scene can clash. The pointer refers to
    // the caller's optional and is used only during this call.
    const UuidValue* exempt = naming == SceneNaming::create || !editedId ? nullptr : &*editedId;
    if (!hasSceneNamed(scenes, name, exempt)) {
        return {};
    }
    return sceneNameInUseMessage(naming);
}

QString sceneNameInUseMessage(SceneNaming naming)
{
    return naming == SceneNaming::rename ? QStringLiteral("This name is already in use by another scene.")
                                         : QStringLiteral("This name is already in use.");
}

} // namespace sonorell
