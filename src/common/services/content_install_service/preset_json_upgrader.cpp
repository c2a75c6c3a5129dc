/*
 * Walks a preset document and replaces integer alias ids with production codes obtained from the
 * resolver. It handles the four slot lists first, then the music alias and the globals of each
 * scene. Each id that is looked up raises total and then either resolved or dropped, so total
 * equals their sum when the walk ends. Those counts decide whether the document is returned or
 * rejected as too old. The work is done on the result's own JSON, and references into it are held
 * across the awaited lookups.
 */
#include "common/services/content_install_service/preset_json_upgrader.h"

#include "utils/logger/logger.h"

#include <vector>

namespace sonorell {

namespace {

// The lists whose entries name an alias by "id" in older presets.
constexpr const char* kSlotLists[] = { "locals", "sounds", "globals", "special" };

bool isNonEmptyText(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() && !it->get<std::string>().empty();
}

bool isInteger(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer();
}

void warn(const QString& text)
{
    Logger().warning(LogModule::installer, text);
}

} // namespace

QString PresetJsonUpgradeStats::toString() const
{
    return QStringLiteral("PresetJsonUpgradeStats(total: %1, resolved: %2, dropped: %3)")
        .arg(QString::number(total), QString::number(resolved), QString::number(dropped));
}

// Turns an empty code into no code, so the callers need a single test for an unresolved id.
QCoro::Task<std::optional<QString>> PresetJsonUpgrader::resolve(std::int64_t aliasId) const
{
    std::optional<QString> code = co_await m_resolver(aliasId);
    if (code && code->isEmpty()) {
        code.reset();
    }
    co_return code;
}

QCoro::Task<PresetJsonUpgradeResult> PresetJsonUpgrader::upgrade(Json input) const
{
    PresetJsonUpgradeResult result { std::move(input), {} };
    PresetJsonUpgradeStats& stats = result.stats;
    const auto presetIt = result.json.is_object() ? result.json.find("preset") : result.json.end();
    // A document without a preset object is returned unchanged with zero counts; it is not an
    // error here.
    if (presetIt == result.json.end() || !presetIt->is_object()) {
        co_return result;
    }
    Json& preset = *presetIt;

    for (const char* key : kSlotLists) {
        const auto listIt = preset.find(key);
        if (listIt == preset.end() || !listIt->is_array()) {
            continue;
        }
        Json& list = *listIt;
        // Entries are only marked during the loop and filtered afterwards, which keeps indexes and
        // the entry reference valid. With ids 5 and 9, where 5 gives "AB" and 9 gives nothing,
        // total is 2, resolved 1, dropped 1, and the list ends with the single "AB" entry.
        std::vector<bool> removed(list.size(), false);
        for (std::size_t i = 0; i < list.size(); ++i) {
            Json& entry = list[i];
            // Entries that already have a code, and those without an integer id, stay as they are
            // and are not counted.
            if (!entry.is_object() || isNonEmptyText(entry, "aliasProductionCode")
                || !isInteger(entry, "id")) {
                continue;
            }
            const auto id = entry["id"].get<std::int64_t>();
            ++stats.total;
            const std::optional<QString> code = co_await resolve(id);
            if (code) {
                entry["aliasProductionCode"] = code->toStdString();
                entry.erase("id");
                ++stats.resolved;
            } else {
                warn(QStringLiteral(
                    "PresetJsonUpgrader: could not resolve alias id %1 in \"%2\" - entry removed")
                         .arg(QString::number(id), QLatin1String(key)));
                removed[i] = true;
                ++stats.dropped;
            }
        }
        Json kept = Json::array();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!removed[i]) {
                kept.push_back(std::move(list[i]));
            }
        }
        list = std::move(kept);
    }

    const auto scenesIt = preset.find("scenes");
    if (scenesIt != preset.end() && scenesIt->is_array()) {
        for (Json& scene : *scenesIt) {
            if (!scene.is_object()) {
                continue;
            }
            const auto parametersIt = scene.find("parameters");
            if (parametersIt == scene.end() || !parametersIt->is_object()) {
                continue;
            }
            Json& parameters = *parametersIt;
            // An existing non-empty code wins: the id is then neither resolved nor removed.
            if (isInteger(parameters, "musicAliasId")
                && !isNonEmptyText(parameters, "musicAliasProductionCode")) {
                const auto id = parameters["musicAliasId"].get<std::int64_t>();
                ++stats.total;
                const std::optional<QString> code = co_await resolve(id);
                if (code) {
                    parameters["musicAliasProductionCode"] = code->toStdString();
                    ++stats.resolved;
                } else {
                    warn(QStringLiteral("PresetJsonUpgrader: could not resolve music alias id %1 in scene - "
                                        "reference removed")
                             .arg(QString::number(id)));
                    ++stats.dropped;
                }
                // The id goes in both cases; an unresolved one costs the scene its music
                // reference, not the scene itself.
                parameters.erase("musicAliasId");
            }
            const auto indexIt = parameters.find("globalsIndex");
            const auto codesIt = parameters.find("globalsProductionCodes");
            // An empty or non-array code list counts as missing, so the old ids are still
            // translated then.
            const bool codesMissing = codesIt == parameters.end() || !codesIt->is_array() || codesIt->empty();
            if (indexIt != parameters.end() && indexIt->is_array() && codesMissing) {
                const Json ids = *indexIt;
                Json codes = Json::array();
                for (const Json& element : ids) {
                    // Non-integer elements are left out without being counted. For [7, "x", 8],
                    // where only 7 resolves to "G7", total grows by 2, resolved and dropped by 1
                    // each, and the codes become ["G7"].
                    if (!element.is_number_integer()) {
                        continue;
                    }
                    const auto id = element.get<std::int64_t>();
                    ++stats.total;
                    const std::optional<QString> code = co_await resolve(id);
                    if (code) {
                        codes.push_back(code->toStdString());
                        ++stats.resolved;
                    } else {
                        warn(QStringLiteral("PresetJsonUpgrader: could not resolve global alias id %1 in "
                                            "scene - reference removed")
                                 .arg(QString::number(id)));
                        ++stats.dropped;
                    }
                }
                // Written even when no id resolved, so the scene then has an empty code list.
                parameters["globalsProductionCodes"] = std::move(codes);
                parameters.erase("globalsIndex");
            }
        }
    }

    // One resolved reference is enough to go on: 3 found with 1 resolved returns a preset lacking
    // 2 references, while 3 found with 0 resolved raises. A preset without old references has
    // total 0 and passes.
    if (stats.total >= 1 && stats.resolved == 0) {
        throw PresetJsonUpgradeException(QStringLiteral(
            "Preset uses legacy int alias references (%1 found) and none could be resolved to alias "
            "production codes. The preset is too old to be installed.")
                                             .arg(QString::number(stats.total)));
    }
    if (stats.total > 0) {
        Logger().info(LogModule::installer,
            QStringLiteral("PresetJsonUpgrader: translated legacy alias references - ") + stats.toString());
    }
    co_return result;
}

} // namespace sonorell
