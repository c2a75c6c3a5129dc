#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

#include <nlohmann/json.hpp>

namespace sonorell::tests {

// A content package for tests: named entries, written as a zip archive or as the same files in a
// folder. Names are stored exactly as given, so hostile ones ("../x", "C:\x") reach the archive.
class FixturePackage {
public:
    enum class Kind { file, folder, link };
    struct Entry {
        QString name;
        QByteArray bytes;
        Kind kind = Kind::file;
        // Stored without compression.
        bool stored = false;
    };

    FixturePackage& file(const QString& name, QByteArray bytes);
    FixturePackage& json(const QString& name, const nlohmann::ordered_json& document);
    // A folder entry; the name gets its trailing "/" when it has none.
    FixturePackage& folder(const QString& name);
    // `size` pseudo-random bytes, stored as they are since they do not compress.
    FixturePackage& incompressible(const QString& name, qint64 size);
    // A Unix symbolic link entry whose content is the link's target.
    FixturePackage& link(const QString& name, const QString& target);

    const QList<Entry>& entries() const { return m_entries; }

    // Writes the archive (replacing a file there) and returns its path.
    QString writeZip(const QString& path) const;
    // Writes the entries below `folder` (created when missing), links as real symbolic links, and
    // returns its path. Names that would leave the folder are refused.
    QString writeFolder(const QString& folder) const;

private:
    QList<Entry> m_entries;
};

// Every file, folder and link below `root` by its relative path: a file's content, "folder" or
// "link". Compares an unpacked package with what was written.
QMap<QString, QByteArray> treeOf(const QString& root);
// A file's bytes; empty when it cannot be read.
QByteArray readFileBytes(const QString& path);

// Damage done to a written archive, as a broken download or a forged package would bring it.
namespace ZipDamage {

// Keeps only the first `keepBytes` bytes.
void cutShort(const QString& zipPath, qint64 keepBytes);
// Overwrites the signature of the central directory's first record.
void spoilCentralDirectory(const QString& zipPath);
// Sets an entry's declared uncompressed size, in its local header and in the central directory
// alike, so that the archive stays consistent but the content is larger than declared.
void lowerDeclaredSize(const QString& zipPath, const QString& entryName, quint32 declaredSize);

} // namespace ZipDamage

} // namespace sonorell::tests
