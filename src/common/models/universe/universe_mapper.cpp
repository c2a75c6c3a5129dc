#include "common/models/universe/universe_mapper.h"

#include "common/exception_handling/exceptions/general_exceptions.h"

namespace sonorell {

Universe UniverseMapper::mapToA(const UniverseSchema& schema) const
{
    // Only the program writes this list and never with null elements; one from elsewhere is
    // no tag and is left out rather than failing the whole list of universes.
    QStringList tags;
    for (const std::optional<QString>& tag : schema.tags()) {
        if (tag) {
            tags << *tag;
        }
    }
    return Universe({ .id = UuidValue(idFromStored(schema.id())),
        .orrinAssetVariantId = schema.orrinAssetVariantId(),
        .orrinAssetVariantHash = schema.orrinAssetVariantHash(),
        .productionCode = schema.productionCode(),
        .tagsAsStrings = std::move(tags),
        .defaultDisplayName = schema.defaultDisplayName() });
}

UniverseSchema UniverseMapper::mapToB(const Universe& universe) const
{
    const auto refuse = [](const char* what) {
        throw ArgumentError(QStringLiteral("A universe without ") + QLatin1String(what)
            + QStringLiteral(" cannot be stored"));
    };
    if (!universe.id()) {
        refuse("id");
    }
    if (!universe.defaultDisplayName()) {
        refuse("defaultDisplayName");
    }
    if (!universe.tagsAsStrings()) {
        refuse("tagsAsStrings");
    }
    UniverseSchema::Tags tags;
    for (const QString& tag : *universe.tagsAsStrings()) {
        tags << tag;
    }
    return UniverseSchema(universe.id()->uuid(), universe.orrinAssetVariantId(),
        universe.orrinAssetVariantHash(), universe.productionCode(), std::move(tags),
        *universe.defaultDisplayName());
}

} // namespace sonorell
