/*
 * Presents a global ambience through its alias: identity, page and layers come from the alias's
 * asset variant, the icon path from its asset location. Layer volumes are left to the shared
 * balancing with a fixed mood.
 */
#include "common/entities/global.h"

#include "common/entities/layer_balancing.h"

namespace sonorell {

namespace {

// Ambiences are balanced as for the neutral mood.
constexpr int kGlobalMood = 1;

} // namespace

Global::Global(GlobalAlias alias)
    : m_alias(std::move(alias))
{
}

QString Global::id() const
{
    // Taken from the asset variant, not the alias, so two aliases of one variant give the same id.
    return m_alias.assetVariant()->id()->uuid();
}

const UuidValue& Global::pageUuid() const
{
    return m_alias.assetVariant()->pageUuid();
}

const std::vector<Layer>& Global::layers() const
{
    return m_alias.assetVariant()->layers();
}

QString Global::iconPath() const
{
    return m_alias.assetLocation() + QStringLiteral(".png");
}

Universe Global::universe() const
{
    return m_alias.universe();
}

QList<double> Global::calculateBalancedLayerVolumes(double intensity, double target) const
{
    return LayerBalancing::balancedLayerVolumes(layers(), kGlobalMood, intensity, target);
}

} // namespace sonorell
