/*
 * Turns .sralias documents into alias models for one package. read takes the package's own meta
 * block as a source of fallback values, then passes each document through validatedMeta and
 * buildModel and collects the results in OrderedModels, which keeps one model per alias production
 * code. Loose documents come from collectLooseSRaliasFiles through the caller and are processed
 * last, so they win over the package's own. Any invalid document ends the whole read with an
 * exception.
 */
#include "common/services/content_install_service/local_install_alias_reader.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/models/meta/asset_meta_block.h"
#include "common/models/meta/content_document.h"
#include "common/utils/alias_tag_handling/alias_production_code_parser.h"
#include "common/utils/file/capped_file.h"
#include "common/utils/file/directory_extension.h"
#include "common/utils/file/file_extension.h"
#include "common/utils/sr_types.h"

#include <QFileInfo>
#include <QHash>

#include <optional>

namespace sonorell {

namespace {

constexpr const char* kDocumentType = "documentType";
constexpr const char* kVariantCode = "assetVariantProductionCode";
constexpr const char* kName = "name";
constexpr const char* kTags = "tags";
constexpr const char* kComment = "comment";

// A text member; absent, null or of another type counts as none.
std::optional<QString> textAt(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(it->get<std::string>());
}

// The document's validated "meta" object.
Json validatedMeta(const QString& path)
{
    const Json document = CappedFile::readJsonObject(path);
    const auto meta = document.find(SRJsonKeys::instance().srasset.meta);
    if (meta == document.end() || !meta->is_object()) {
        throw PlainException(QStringLiteral(".sralias file has no meta block (") + path + QLatin1Char(')'));
    }
    // A missing or non-text documentType gives an empty optional, which never equals "alias", so
    // it is refused here as well.
    if (textAt(*meta, kDocumentType) != QStringLiteral("alias")) {
        throw PlainException(
            QStringLiteral(".sralias meta.documentType must be \"alias\" (") + path + QLatin1Char(')'));
    }
    return *meta;
}

QStringList tagsOf(const Json& meta)
{
    QStringList tags;
    const auto list = meta.find(kTags);
    if (list == meta.end() || !list->is_array()) {
        return tags;
    }
    for (const Json& tag : *list) {
        // A tag that is not a string is kept in its JSON text form instead of being dropped.
        tags << (tag.is_string() ? QString::fromStdString(tag.get<std::string>()) : jsonText(tag));
    }
    return tags;
}

bool hasMetaTypeTag(const QStringList& tags)
{
    // Surrounding blanks are ignored but case counts: " metaType=srmap" is found, "MetaType=srmap"
    // is not.
    return std::any_of(tags.cbegin(), tags.cend(),
        [](const QString& tag) { return tag.trimmed().startsWith(QLatin1String("metaType=")); });
}

LocalInstallAliasModel buildModel(const Json& meta, const AssetMetaBlock& block, const QString& path)
{
    // The package's code steps in only when the document has no text member. An empty string
    // counts as present, so "" does not fall back and is refused below.
    const QString variantCode
        = textAt(meta, kVariantCode).value_or(block.productionCode().value_or(QString()));
    if (variantCode.isEmpty()) {
        throw PlainException(
            QStringLiteral(".sralias needs meta.assetVariantProductionCode (or the .srasset a "
                           "meta.productionCode) (")
            + path + QLatin1Char(')'));
    }
    // The first one present wins: the document's name, the variant name, the asset name, then the
    // variant code.
    const QString name
        = textAt(meta, kName).value_or(block.variantName().value_or(block.assetName().value_or(variantCode)));
    QStringList tags = tagsOf(meta);
    // Checked here because OrderedModels uses this code as its key; models without one would all
    // replace each other.
    if (AliasProductionCodeParser::parse(tags).isEmpty()) {
        throw PlainException(QStringLiteral("Alias \"") + name
            + QStringLiteral("\" needs an aliasProductionCode=<code> tag (") + path + QLatin1Char(')'));
    }
    // A meta package's alias needs a metaType tag, and srmap is the default. An existing tag is
    // kept whatever its value, so metaType=universe stays.
    if (block.assetType() == AssetType::meta && !hasMetaTypeTag(tags)) {
        tags << QStringLiteral("metaType=srmap");
    }
    // Trimmed, and a blank comment becomes none: " hi " gives "hi", while "  " gives no comment.
    std::optional<QString> comment = textAt(meta, kComment);
    if (comment) {
        *comment = comment->trimmed();
        if (comment->isEmpty()) {
            comment.reset();
        }
    }
    return LocalInstallAliasModel(variantCode, name, tags, comment);
}

// Models by alias production code in first-seen order; a later model takes the earlier one's place.
class OrderedModels {
public:
    void put(LocalInstallAliasModel model)
    {
        // The code has to be read before the model is moved away below. Putting codes A, B and
        // again A leaves two models, the second A at position 0 and B at 1.
        const QString code = AliasProductionCodeParser::parse(model.tags());
        const auto known = m_index.constFind(code);
        if (known != m_index.cend()) {
            m_models[*known] = std::move(model);
            return;
        }
        // The size before the append is the index the new model gets, so these two lines must stay
        // in this order.
        m_index.insert(code, m_models.size());
        m_models << std::move(model);
    }
    // Moves the list out but leaves the index filled, so nothing may be put afterwards.
    QList<LocalInstallAliasModel> take() { return std::move(m_models); }

private:
    QList<LocalInstallAliasModel> m_models;
    QHash<QString, qsizetype> m_index;
};

} // namespace

QList<LocalInstallAliasModel> LocalInstallAliasReader::read(
    const QString& srassetFile, const QStringList& subFiles, const QStringList& looseSRaliasFiles)
{
    // A package without such a block is not an error here: a default block takes its place.
    const std::optional<Json> blockJson
        = ContentDocument::findMetaOrDocumentBlock(CappedFile::readJsonObject(srassetFile));
    const AssetMetaBlock block = blockJson ? AssetMetaBlock::fromJson(*blockJson) : AssetMetaBlock();

    OrderedModels models;
    // The package's own documents are taken whatever variant code they name; only loose ones are
    // matched against the package.
    for (const QString& file : subFiles) {
        if (TypeCheck::isSRalias(file)) {
            models.put(buildModel(validatedMeta(file), block, file));
        }
    }
    for (const QString& file : looseSRaliasFiles) {
        const Json meta = validatedMeta(file);
        const std::optional<QString> variantCode = textAt(meta, kVariantCode);
        // A loose document must name the code itself, with no fallback. If the package has no
        // production code, no loose document matches.
        if (!variantCode || variantCode != block.productionCode()) {
            continue;
        }
        models.put(buildModel(meta, block, file));
    }
    return models.take();
}

QStringList LocalInstallAliasReader::collectLooseSRaliasFiles(const QString& folder)
{
    const QFileInfo info(folder);
    // A path that leads to a plain file also gives an empty list.
    if (!info.isDir()) {
        return {};
    }
    QStringList files = DirectoryExtension::getSubFilesRecursively(folder);
    files.removeIf([](const QString& file) { return !TypeCheck::isSRalias(file); });
    return files;
}

} // namespace sonorell
