#include "common/models/app_playback_config/app_playback_config_schema.h"

namespace sonorell {

DbSchemaRef AppPlaybackShuffleConfigSchema::schema()
{
    // Built on the first call and shared by later ones; a function-local static is initialised
    // once even when several threads arrive together.
    static const DbSchemaRef declaration = std::make_shared<const DbObjectSchema>(
        QStringLiteral("AppPlaybackShuffleConfigSchema"), DbObjectKind::embedded,
        std::vector<DbProperty> { db::list(QStringLiteral("situations"), DbValueType::text),
            db::list(QStringLiteral("durations"), DbValueType::integer) });
    return declaration;
}

nlohmann::ordered_json AppPlaybackShuffleConfigSchema::toDoc() const
{
    // Each inner pair starts with a string, which makes nlohmann read the outer braces as an
    // object and not as an array; ordered_json keeps the keys in this order.
    return { { "situations", dbdoc::of(m_situations) },
        { "durations", nlohmann::ordered_json(m_durations) } };
}

AppPlaybackShuffleConfigSchema AppPlaybackShuffleConfigSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    // Copied through iterators below because std::int64_t and qint64 can be different types of the
    // same width, and vectors of different element types do not convert into each other.
    const std::vector<std::int64_t> durations = dbdoc::integerList(doc, "durations");
    return AppPlaybackShuffleConfigSchema(
        dbdoc::textList(doc, "situations"), std::vector<qint64>(durations.begin(), durations.end()));
}

DbSchemaRef AppPlaybackMaxAmountConfigSchema::schema()
{
    // The defaults are the constants that the constructor uses for left-out arguments, so the
    // declaration and a newly built object agree.
    static const DbSchemaRef declaration = std::make_shared<const DbObjectSchema>(
        QStringLiteral("AppPlaybackMaxAmountConfigSchema"), DbObjectKind::embedded,
        std::vector<DbProperty> {
            db::withDefault(db::integer(QStringLiteral("locals"), true), PlaybackDefaults::maxAmountLocals),
            db::withDefault(db::integer(QStringLiteral("music"), true), PlaybackDefaults::maxAmountMusic) });
    return declaration;
}

nlohmann::ordered_json AppPlaybackMaxAmountConfigSchema::toDoc() const
{
    return { { "locals", dbdoc::of(m_locals) }, { "music", dbdoc::of(m_music) } };
}

AppPlaybackMaxAmountConfigSchema AppPlaybackMaxAmountConfigSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    // Both arguments are passed, so the constructor's defaults do not step in: an amount read as
    // none stays none until the mapper fills it.
    return AppPlaybackMaxAmountConfigSchema(
        dbdoc::optInteger(doc, "locals"), dbdoc::optInteger(doc, "music"));
}

AppPlaybackConfigSchema::AppPlaybackConfigSchema(
    std::optional<AppPlaybackDecisiveTransitionsConfigSchema> decisiveTransitions,
    std::optional<AppPlaybackIndecisiveTransitionsConfigSchema> indecisiveTransitions,
    std::optional<AppPlaybackShuffleConfigSchema> shuffle,
    std::optional<AppPlaybackSmoothingConfigSchema> smoothing,
    std::optional<AppPlaybackStackVolumeConfigSchema> stackVolume,
    std::optional<AppPlaybackMaxAmountConfigSchema> maxAmount)
    : m_decisiveTransitions(std::move(decisiveTransitions))
    , m_indecisiveTransitions(std::move(indecisiveTransitions))
    , m_shuffle(std::move(shuffle))
    , m_smoothing(std::move(smoothing))
    , m_stackVolume(std::move(stackVolume))
    , m_maxAmount(std::move(maxAmount))
{
}

DbSchemaRef AppPlaybackConfigSchema::schema()
{
    // Taking each name from the part's own schema() keeps the link intact when a type name
    // changes, and builds the part's declaration first.
    static const DbSchemaRef declaration = std::make_shared<const DbObjectSchema>(
        QStringLiteral("AppPlaybackConfigSchema"), DbObjectKind::embedded,
        std::vector<DbProperty> { db::object(QStringLiteral("decisiveTransitions"),
                                      AppPlaybackDecisiveTransitionsConfigSchema::schema()->name()),
            db::object(QStringLiteral("indecisiveTransitions"),
                AppPlaybackIndecisiveTransitionsConfigSchema::schema()->name()),
            db::object(QStringLiteral("shuffle"), AppPlaybackShuffleConfigSchema::schema()->name()),
            db::object(QStringLiteral("smoothing"), AppPlaybackSmoothingConfigSchema::schema()->name()),
            db::object(QStringLiteral("stackVolume"), AppPlaybackStackVolumeConfigSchema::schema()->name()),
            db::object(QStringLiteral("maxAmount"), AppPlaybackMaxAmountConfigSchema::schema()->name()) });
    return declaration;
}

nlohmann::ordered_json AppPlaybackConfigSchema::toDoc() const
{
    return { { "decisiveTransitions", dbdoc::ofEmbedded(m_decisiveTransitions) },
        { "indecisiveTransitions", dbdoc::ofEmbedded(m_indecisiveTransitions) },
        { "shuffle", dbdoc::ofEmbedded(m_shuffle) }, { "smoothing", dbdoc::ofEmbedded(m_smoothing) },
        { "stackVolume", dbdoc::ofEmbedded(m_stackVolume) },
        { "maxAmount", dbdoc::ofEmbedded(m_maxAmount) } };
}

AppPlaybackConfigSchema AppPlaybackConfigSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    // The arguments follow the constructor's order; each part has its own type, so a swapped pair
    // does not compile.
    return AppPlaybackConfigSchema(
        dbdoc::embedded<AppPlaybackDecisiveTransitionsConfigSchema>(doc, "decisiveTransitions"),
        dbdoc::embedded<AppPlaybackIndecisiveTransitionsConfigSchema>(doc, "indecisiveTransitions"),
        dbdoc::embedded<AppPlaybackShuffleConfigSchema>(doc, "shuffle"),
        dbdoc::embedded<AppPlaybackSmoothingConfigSchema>(doc, "smoothing"),
        dbdoc::embedded<AppPlaybackStackVolumeConfigSchema>(doc, "stackVolume"),
        dbdoc::embedded<AppPlaybackMaxAmountConfigSchema>(doc, "maxAmount"));
}

} // namespace sonorell
