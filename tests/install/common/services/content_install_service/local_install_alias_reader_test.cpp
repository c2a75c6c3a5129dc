/*
 * Checks how a local install turns a .srasset and its .sralias documents into alias models, and
 * how loose .sralias files are gathered from a folder. Each test writes small files into a
 * temporary folder, hands their paths to the static functions of the reader, and compares the
 * models, the error text or the list of paths. The table tests write the same file names again for
 * each row, so a row has to be read before the next one is written.
 */
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/services/content_install_service/local_install_alias_reader.h"
#include "support/private_package.h"
#include "support/raised.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using Json = nlohmann::ordered_json;

// GoogleTest builds a new fixture for each test, so each has a temporary folder of its own and
// files of one test are not seen by another.
class LocalInstallAliasReaderTest : public ::testing::Test {
protected:
    QString write(const QString& name, const Json& document) const
    {
        return writeBytes(name, QByteArray::fromStdString(document.dump()));
    }
    // Creates the parent folders first, so a name may hold subfolders such as
    // "install/a/b/deep.sralias". An existing file is truncated. The QFile is closed when the
    // function returns, so the bytes are on disk before a caller passes the path on.
    QString writeBytes(const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // ASSERT_TRUE can't be used here, as it needs a function returning void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // A .srasset whose meta block is under `blockKey`.
    QString srasset(const Json& block, const char* blockKey = "meta") const
    {
        // The path is fixed, so a second call in the same test replaces the earlier .srasset.
        return write(QStringLiteral("pkg/asset.srasset"), Json { { blockKey, block } });
    }
    // The three name-like values differ (GLB-OWN, Own Rain, Rain), so a model's name shows which
    // field it was taken from.
    static Json block(const char* assetType = "global")
    {
        return Json { { "documentType", "asset" }, { "assetType", assetType },
            { "productionCode", "GLB-OWN" }, { "variantName", "Own Rain" }, { "assetName", "Rain" } };
    }
    QString aliasFile(const QString& name, const AliasDocument& document) const
    {
        return document.write(m_dir.filePath(name));
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    static QStringList codesAndNames(const QList<LocalInstallAliasModel>& models)
    {
        // Gives "first tag|name" per model. value(0) yields an empty string for a model without
        // tags, so such a model shows up as a mismatch and not as an index out of range.
        QStringList result;
        for (const LocalInstallAliasModel& model : models) {
            result << model.tags().value(0) + QLatin1Char('|') + model.name();
        }
        return result;
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(LocalInstallAliasReaderTest, PackageThenMatchingLooseDocumentsOneModelPerCode)
{
    const QString asset = srasset(block());
    // The variant code is left empty in both package documents, so it has to come from the
    // productionCode of the .srasset.
    const QString first = aliasFile(
        QStringLiteral("pkg/a.sralias"), { QStringLiteral("P-A"), {}, QStringLiteral("In zip A") });
    const QString second = aliasFile(
        QStringLiteral("pkg/b.sralias"), { QStringLiteral("P-B"), {}, QStringLiteral("In zip B") });
    const QString loose = aliasFile(QStringLiteral("install/x/a.sralias"),
        { QStringLiteral("P-A"), QStringLiteral("GLB-OWN"), QStringLiteral("Loose A") });
    const QString other = aliasFile(QStringLiteral("install/other.sralias"),
        { QStringLiteral("P-C"), QStringLiteral("GLB-OTHER"), QStringLiteral("Other asset") });
    // A loose document must name the variant itself; the .srasset default is only for the package.
    const QString unnamed = aliasFile(QStringLiteral("install/unnamed.sralias"), { QStringLiteral("P-D") });

    // The package list holds the .srasset itself as well, which must not yield a model.
    const QList<LocalInstallAliasModel> models
        = LocalInstallAliasReader::read(asset, { asset, first, second }, { loose, other, unnamed });

    // P-A occurs in the package and loose: the loose name wins, but the model keeps its place
    // before P-B. P-C is dropped because it names GLB-OTHER, and P-D because it names no variant.
    EXPECT_EQ(codesAndNames(models),
        (QStringList { QStringLiteral("aliasProductionCode=P-A|Loose A"),
            QStringLiteral("aliasProductionCode=P-B|In zip B") }));
    // Guards the index on the next line.
    ASSERT_EQ(models.size(), 2);
    EXPECT_EQ(models[1].assetVariantProductionCode(), QStringLiteral("GLB-OWN"));
}

TEST_F(LocalInstallAliasReaderTest, DefaultsOfNameVariantCodeCommentAndMapTag)
{
    struct Row {
        const char* what;
        Json block;
        const char* blockKey;
        Json meta;
        QString name;
        QString variantCode;
        QStringList tags;
        std::optional<QString> comment;
    };
    const Json tags = Json::array({ "aliasProductionCode=P-A" });
    // Each copy drops one more field, so the name falls back step by step: variantName "Own Rain",
    // then assetName "Rain", then productionCode "GLB-OWN".
    Json noVariant = block();
    noVariant.erase("variantName");
    Json bare = noVariant;
    bare.erase("assetName");
    const QStringList plain { QStringLiteral("aliasProductionCode=P-A") };
    const QStringList withMap { plain.value(0), QStringLiteral("metaType=srmap") };
    // A name or variant code in the alias document beats the block's values. Comments are trimmed,
    // so "  kept  " becomes "kept" and a blank one becomes none. An assetType of "meta" adds
    // metaType=srmap, unless the document has a metaType tag already; the leading space in "
    // metaType=srconfig" does not hide that tag.
    const std::vector<Row> rows {
        { "block's variant name", block(), "meta", Json { { "documentType", "alias" }, { "tags", tags } },
            QStringLiteral("Own Rain"), QStringLiteral("GLB-OWN"), plain, std::nullopt },
        { "asset name, from \"document\"", noVariant, "document",
            Json { { "documentType", "alias" }, { "tags", tags }, { "comment", "  kept  " } },
            QStringLiteral("Rain"), QStringLiteral("GLB-OWN"), plain, QStringLiteral("kept") },
        { "production code", bare, "meta",
            Json { { "documentType", "alias" }, { "tags", tags }, { "comment", "   " } },
            QStringLiteral("GLB-OWN"), QStringLiteral("GLB-OWN"), plain, std::nullopt },
        { "own name and code", block(), "meta",
            Json { { "documentType", "alias" }, { "assetVariantProductionCode", "GLB-ELSE" },
                { "name", "Mine" }, { "tags", tags } },
            QStringLiteral("Mine"), QStringLiteral("GLB-ELSE"), plain, std::nullopt },
        { "meta package gets the map tag", block("meta"), "meta",
            Json { { "documentType", "alias" }, { "tags", tags } }, QStringLiteral("Own Rain"),
            QStringLiteral("GLB-OWN"), withMap, std::nullopt },
        { "meta package keeps its own type", block("meta"), "meta",
            Json { { "documentType", "alias" },
                { "tags", { "aliasProductionCode=P-A", " metaType=srconfig" } } },
            QStringLiteral("Own Rain"), QStringLiteral("GLB-OWN"),
            { plain.value(0), QStringLiteral(" metaType=srconfig") }, std::nullopt },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString asset = srasset(row.block, row.blockKey);
        const QString alias = write(QStringLiteral("pkg/a.sralias"), Json { { "meta", row.meta } });

        const QList<LocalInstallAliasModel> models
            = LocalInstallAliasReader::read(asset, { asset, alias }, {});

        // Whole models are compared, tags included, so the expected " metaType=srconfig" keeps its
        // space: the reader passes tags on as written.
        EXPECT_EQ(
            models, (QList { LocalInstallAliasModel(row.variantCode, row.name, row.tags, row.comment) }));
    }
}

TEST_F(LocalInstallAliasReaderTest, BrokenDocumentsRaiseTheirErrors)
{
    // `loose` picks the argument through which the document reaches the reader: as a loose file or
    // as part of the package.
    struct Row {
        const char* what;
        Json block;
        QByteArray alias;
        bool loose;
        QString message;
    };
    // Without this code the .srasset has no default to offer, so a document that names no variant
    // has to fail.
    Json noCode = block();
    noCode.erase("productionCode");
    const auto doc = [](const Json& meta) {
        return QByteArray::fromStdString(Json { { "meta", meta } }.dump());
    };
    // Every row writes its document to this one path, so the expected messages can be put together
    // before any file exists.
    const QString aliasPath = path(QStringLiteral("a.sralias"));
    // The two loose rows name no variant, and a valid loose document like that would just be
    // skipped. They still raise, so the meta block and document type are checked before the match
    // with the asset. In the last row the code is a single space, which counts as missing.
    const std::vector<Row> rows {
        { "no meta", block(), QByteArray("{\"alias\": {}}"), false,
            QStringLiteral(".sralias file has no meta block (") + aliasPath + QLatin1Char(')') },
        { "loose of another asset without meta", block(), QByteArray("{}"), true,
            QStringLiteral(".sralias file has no meta block (") + aliasPath + QLatin1Char(')') },
        { "wrong document type", block(), doc(Json { { "documentType", "asset" } }), true,
            QStringLiteral(".sralias meta.documentType must be \"alias\" (") + aliasPath + QLatin1Char(')') },
        { "no variant code anywhere", noCode,
            doc(Json { { "documentType", "alias" }, { "tags", { "aliasProductionCode=P-A" } } }), false,
            QStringLiteral(".sralias needs meta.assetVariantProductionCode (or the .srasset a "
                           "meta.productionCode) (")
                + aliasPath + QLatin1Char(')') },
        { "no alias code", block(),
            doc(Json {
                { "documentType", "alias" }, { "name", "Mine" }, { "tags", { "aliasProductionCode= " } } }),
            false,
            QStringLiteral("Alias \"Mine\" needs an aliasProductionCode=<code> tag (") + aliasPath
                + QLatin1Char(')') },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString asset = srasset(row.block);
        const QString alias = writeBytes(QStringLiteral("a.sralias"), row.alias);

        const std::optional<PlainException> raised = raisedAs<PlainException>([&] {
            // The document goes into exactly one of the two lists; the .srasset stays in the
            // package list either way.
            LocalInstallAliasReader::read(asset,
                row.loose ? QStringList { asset } : QStringList { asset, alias },
                row.loose ? QStringList { alias } : QStringList {});
        });

        ASSERT_TRUE(raised.has_value());
        EXPECT_EQ(raised->message(), row.message);
    }
}

TEST_F(LocalInstallAliasReaderTest, LooseDocumentsAtAnyDepthWithoutFollowingLinks)
{
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_EQ(
        LocalInstallAliasReader::collectLooseSRaliasFiles(path(QStringLiteral("missing"))), QStringList {});

    const QString deep = writeBytes(QStringLiteral("install/a/b/deep.sralias"), "{}");
    const QString top = writeBytes(QStringLiteral("install/top.sralias"), "{}");
    writeBytes(QStringLiteral("install/notes.txt"), "");
    // Left out of the expected list: the extension is matched with its case.
    writeBytes(QStringLiteral("install/upper.SRALIAS"), "{}");
    const QString outside = writeBytes(QStringLiteral("elsewhere/far.sralias"), "{}");
    // QFile::link takes the existing target first and the new link's name second. This one links a
    // folder and the next a single file, so far.sralias could be reached in two ways, and
    // following either would add an entry.
    ASSERT_TRUE(QFile::link(QFileInfo(outside).path(), path(QStringLiteral("install/linked"))));
    ASSERT_TRUE(QFile::link(outside, path(QStringLiteral("install/link.sralias"))));

    // The comparison is sensitive to order: the file in the subfolder a/b is expected before
    // top.sralias.
    EXPECT_EQ(LocalInstallAliasReader::collectLooseSRaliasFiles(path(QStringLiteral("install"))),
        (QStringList { deep, top }));
}

} // namespace
