/*
 * Prepares what the universe tiles show: their order and locked state, their picture, and a
 * gradient for those without one. presetsPerUniverse yields flags that orderUniverses pairs with
 * the universes by index, so both must be given the same list in the same order. Pictures are
 * looked up in the content folder first and then among the bundled resources. Colours depend on
 * nothing but the name, so a tile keeps its gradient from run to run.
 */
#include "features/drawer/utils/universe_tiles.h"

#include "common/utils/alias_tag_handling/sr_alias_tag_getter.h"
#include "common/utils/safe_path.h"
#include "utils/logger/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <numeric>
#include <random>

namespace sonorell::UniverseTiles {

namespace {

QString displayNameOf(const Universe& universe)
{
    return universe.defaultDisplayName().value_or(QString());
}

// A draw of 0..155 from the generator's next 32-bit word by multiply and shift: the standard
// distributions differ between libraries, this does not.
int drawChannel(std::mt19937& generator)
{
    // The 64-bit type keeps the product from overflowing. A word of 2147483648, half the range,
    // gives 78, and the largest word gives 155.
    const std::uint64_t word = generator();
    return static_cast<int>((word * 156U) >> 32);
}

QColor generateColor(std::uint32_t seed)
{
    std::mt19937 generator(seed);
    // Each channel is drawn in its own statement because the evaluation order of function
    // arguments is not fixed; drawn inside the QColor call, red and blue could swap between
    // compilers. Adding 100 puts each channel in 100..255, so no colour gets very dark.
    const int red = drawChannel(generator) + 100;
    const int green = drawChannel(generator) + 100;
    const int blue = drawChannel(generator) + 100;
    return QColor(red, green, blue, 255);
}

QImage readLimited(const QString& path)
{
    QImageReader reader(path);
    // Must come before the read. In Qt 6 this is a static setting, so it applies to the other
    // image readers of the process as well. An image above the limit comes back as a null image.
    reader.setAllocationLimit(kImageAllocationLimitMb);
    return reader.read();
}

} // namespace

int universeDisplayPriority(const Universe& universe)
{
    if (!universe.tagItemList()) {
        return kMissingPriority;
    }
    return static_cast<int>(SRAliasTagGetter(*universe.tagItemList())
                                .getValueAsInt(SRAliasTag::displayPriority, false, kMissingPriority));
}

std::vector<bool> presetsPerUniverse(
    const std::vector<Universe>& universes, const std::vector<PresetData>& presets)
{
    std::vector<bool> flags;
    flags.reserve(universes.size());
    for (const Universe& universe : universes) {
        const std::optional<QString>& tag = universe.tag();
        if (!tag) {
            Logger().warning(LogModule::universe,
                QStringLiteral("Universe \"%1\" has no universe tag — treating as universe without presets")
                    .arg(displayNameOf(universe)));
            // A flag is pushed even here, because skipping one would shift the flags of all later
            // universes.
            flags.push_back(false);
            continue;
        }
        flags.push_back(std::any_of(presets.begin(), presets.end(), [&](const PresetData& preset) {
            return preset.tags().getTagValue(SRAliasTag::universe) == *tag;
        }));
    }
    return flags;
}

std::vector<Entry> orderUniverses(const std::vector<Universe>& universes, const std::vector<bool>& hasPresets)
{
    // Holds the priority beside the entry, so the tags are read once per universe and not at every
    // comparison.
    struct Keyed {
        Entry entry;
        int priority;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(universes.size());
    for (std::size_t i = 0; i < universes.size(); ++i) {
        // A flag list that is too short leaves the remaining universes locked instead of reading
        // past its end.
        const bool presets = i < hasPresets.size() && hasPresets[i];
        keyed.push_back({ { universes[i], !presets }, universeDisplayPriority(universes[i]) });
    }
    // Locked state outranks priority: an open universe of priority 1 comes before a locked one of
    // priority 50. The sort is stable, so universes equal in all three criteria keep their given
    // order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.entry.isLocked != b.entry.isLocked) {
            return !a.entry.isLocked;
        }
        if (a.priority != b.priority) {
            return a.priority > b.priority;
        }
        return displayNameOf(a.entry.universe).compare(displayNameOf(b.entry.universe), Qt::CaseInsensitive)
            < 0;
    });
    std::vector<Entry> ordered;
    ordered.reserve(keyed.size());
    for (Keyed& item : keyed) {
        ordered.push_back(std::move(item.entry));
    }
    return ordered;
}

std::uint32_t nameSeed(const QString& name)
{
    // "AB" gives 65 + 66 = 131, and so does "BA": names made of the same bytes share a gradient.
    // The cast to unsigned char matters for non-ASCII names, whose bytes would count as negative
    // where char is signed.
    const QByteArray bytes = name.toUtf8();
    return std::accumulate(bytes.begin(), bytes.end(), std::uint32_t { 0 },
        [](std::uint32_t sum, char byte) { return sum + static_cast<unsigned char>(byte); });
}

std::pair<QColor, QColor> gradientColorsForName(const QString& name)
{
    const std::uint32_t seed = nameSeed(name);
    // Integer division: a seed of 131 gives 65 for the second colour. An empty name gives 0 for
    // both, hence two equal colours.
    return { generateColor(seed), generateColor(seed / 2) };
}

QLinearGradient generateGradientForName(const QString& name, const QRectF& rect)
{
    const auto [first, second] = gradientColorsForName(name);
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0.0, first);
    gradient.setColorAt(0.8, second);
    return gradient;
}

QImage toGrey(const QImage& image)
{
    // This format has 32 bits per pixel, which the QRgb access below relies on, and its colours
    // are not multiplied by alpha, so the weights also hold for translucent pixels. A null image
    // has no rows and comes back null.
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb pixel = line[x];
            // The weights add up to 1, so white stays 255, while pure red gives 0.2126 * 255,
            // rounded to 54.
            const int luminance = std::clamp(static_cast<int>(std::lround(0.2126 * qRed(pixel)
                                                 + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel))),
                0, 255);
            line[x] = qRgba(luminance, luminance, luminance, qAlpha(pixel));
        }
    }
    return grey;
}

QString contentPicturePath(const Universe& universe, const QString& contentRoot)
{
    if (!universe.id() || contentRoot.isEmpty()) {
        return {};
    }
    QString folder;
    try {
        folder = SafePath::resolveInside(contentRoot, universe.id()->uuid());
    } catch (const std::exception&) {
        // An id that would leave the content folder names no folder of ours.
        return {};
    }
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir()) {
        return {};
    }
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& file : files) {
        if (!file.toLower().endsWith(QStringLiteral(".png"))) {
            continue;
        }
        try {
            // Checked per file because the folder check above covers only the folder's own path. A
            // rejected file does not end the search; the next name is tried.
            return SafePath::resolveInside(folder, file);
        } catch (const std::exception&) {
            // A link out of the folder is no picture of the universe.
            continue;
        }
    }
    return {};
}

QString bundledPicturePath(const QString& displayName)
{
    if (displayName.isEmpty() || displayName.contains(QLatin1Char('/'))
        || displayName.contains(QLatin1Char('\\')) || displayName.contains(QStringLiteral(".."))) {
        return {};
    }
    // Resource paths are case-sensitive, so bundled files need lower-case names: "Forest" looks
    // for "forest.png".
    const QString path
        = QStringLiteral(":/assets/images/universe/") + displayName.toLower() + QStringLiteral(".png");
    return QFile::exists(path) ? path : QString();
}

QImage loadUniverseImage(const Universe& universe, const QString& contentRoot)
{
    if (!universe.id()) {
        return {};
    }
    const QString content = contentPicturePath(universe, contentRoot);
    if (!content.isEmpty()) {
        // A content file that cannot be decoded or exceeds the limit gives a null image, and the
        // bundled picture then gets its turn.
        QImage image = readLimited(content);
        if (!image.isNull()) {
            return image;
        }
    }
    const QString bundled = bundledPicturePath(displayNameOf(universe));
    return bundled.isEmpty() ? QImage() : readLimited(bundled);
}

} // namespace sonorell::UniverseTiles
