/*
 * Builds test packages from a list of entries and writes them as a ZIP archive or as a plain
 * folder tree, then offers ways to damage a finished archive. Entries are gathered in memory by
 * chained calls; the two writers are const, so one package can be written several times and in
 * both forms. The damaging functions work on the file on disk instead: they cut it, or read it
 * whole, patch header fields in place and write it back. Failures in building, writing or damaging
 * are thrown as runtime errors, so a test cannot go on with a half-made package.
 */
#include "support/fixture_package.h"

#include "common/utils/safe_path.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>
#include <sys/stat.h>

namespace sonorell::tests {

namespace {

[[noreturn]] void failed(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

// The archive to damage; one that cannot be read is a mistake in the test.
QByteArray readArchive(const QString& path)
{
    QByteArray bytes = readFileBytes(path);
    if (bytes.isEmpty()) {
        failed(QStringLiteral("Cannot read ") + path);
    }
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        failed(QStringLiteral("Cannot write ") + path);
    }
}

// One time for every entry, so that the same package built twice has the same bytes and hash, as
// the same content served again by the back end has.
constexpr time_t kEntryTime = 1'714'557'600;

// Signatures as little-endian numbers: 0x04034b50 lies in the file as the bytes 50 4b 03 04.
constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kCentralHeader = 0x02014b50;
constexpr quint32 kEndOfDirectory = 0x06054b50;

// Reads without a bounds check of its own; the caller must keep all four bytes inside the array.
quint32 u32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
quint16 u16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}
void setU32(QByteArray& bytes, qsizetype at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// Searches backwards because an archive comment may follow the record. 22 bytes is the record's
// size without a comment, so a shorter file skips the loop and fails.
qsizetype endOfDirectory(const QByteArray& bytes)
{
    for (qsizetype at = bytes.size() - 22; at >= 0; --at) {
        if (u32(bytes, at) == kEndOfDirectory) {
            return at;
        }
    }
    failed(QStringLiteral("No end of central directory"));
}

// The end record keeps the directory's offset from the start of the file at its byte 16.
qsizetype centralDirectory(const QByteArray& bytes)
{
    return u32(bytes, endOfDirectory(bytes) + 16);
}

} // namespace

FixturePackage& FixturePackage::file(const QString& name, QByteArray bytes)
{
    m_entries.append({ name, std::move(bytes) });
    return *this;
}

FixturePackage& FixturePackage::json(const QString& name, const nlohmann::ordered_json& document)
{
    return file(name, QByteArray::fromStdString(document.dump(2)));
}

FixturePackage& FixturePackage::folder(const QString& name)
{
    // A missing slash is added, so "media" and "media/" give the same entry.
    m_entries.append({ name.endsWith(QLatin1Char('/')) ? name : name + QLatin1Char('/'), {}, Kind::folder });
    return *this;
}

FixturePackage& FixturePackage::incompressible(const QString& name, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Seeding with the size makes the bytes repeatable: two entries of equal size hold equal
    // content.
    std::mt19937_64 random(static_cast<quint64>(size));
    for (qint64 at = 0; at < size; at += 8) {
        const quint64 value = random();
        // The last copy is shortened to what is left: a size of 20 copies 8, 8 and 4 bytes.
        std::memcpy(bytes.data() + at, &value, static_cast<size_t>(std::min<qint64>(8, size - at)));
    }
    // The last flag marks the entry as stored, so writeZip() leaves its data uncompressed.
    m_entries.append({ name, std::move(bytes), Kind::file, true });
    return *this;
}

FixturePackage& FixturePackage::link(const QString& name, const QString& target)
{
    // A link's bytes are its target path, which the ZIP format also keeps as the entry's data.
    m_entries.append({ name, target.toUtf8(), Kind::link });
    return *this;
}

QString FixturePackage::writeZip(const QString& path) const
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        failed(QStringLiteral("Cannot create ") + path);
    }
    auto check = [&](bool ok, const Entry& entry) {
        if (!ok) {
            // The reason is copied before the discard, which frees the archive that owns the text.
            const QString reason = QString::fromUtf8(zip_strerror(archive));
            zip_discard(archive);
            failed(QStringLiteral("Cannot add ") + entry.name + QStringLiteral(": ") + reason);
        }
    };
    for (const Entry& entry : m_entries) {
        const QByteArray name = entry.name.toUtf8();
        if (entry.kind == Kind::folder) {
            const zip_int64_t folder = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
            check(folder >= 0, entry);
            check(zip_file_set_mtime(archive, static_cast<zip_uint64_t>(folder), kEntryTime, 0) == 0, entry);
            continue;
        }
        // The entry's bytes stay alive in this package until zip_close has read them.
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.constData(), entry.bytes.size(), 0);
        check(source != nullptr, entry);
        const zip_int64_t index
            = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // The archive takes over the source only when adding succeeds; after a failure it is still
        // ours and must be freed before check() throws.
        if (index < 0) {
            zip_source_free(source);
        }
        check(index >= 0, entry);
        const auto at = static_cast<zip_uint64_t>(index);
        check(zip_file_set_mtime(archive, at, kEntryTime, 0) == 0, entry);
        if (entry.stored) {
            check(zip_set_file_compression(archive, at, ZIP_CM_STORE, 0) == 0, entry);
        }
        if (entry.kind == Kind::link) {
            // Unix keeps the file mode in the upper 16 bits of the external attributes, hence the
            // shift below.
            const zip_uint32_t mode = S_IFLNK | 0777;
            check(zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, mode << 16) == 0, entry);
        }
    }
    if (zip_close(archive) != 0) {
        const QString reason = QString::fromUtf8(zip_strerror(archive));
        // A failed close leaves the archive open, so it still has to be discarded.
        zip_discard(archive);
        failed(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + reason);
    }
    return path;
}

QString FixturePackage::writeFolder(const QString& folder) const
{
    QDir().mkpath(folder);
    for (const Entry& entry : m_entries) {
        // Every name is resolved against the folder before anything is created for its entry.
        const QString target = SafePath::resolveInside(folder, entry.name);
        if (entry.kind == Kind::folder) {
            QDir().mkpath(target);
            continue;
        }
        // Parent folders are made as needed, so a package need not list them as entries.
        QDir().mkpath(QFileInfo(target).path());
        if (entry.kind == Kind::link) {
            if (!QFile::link(QString::fromUtf8(entry.bytes), target)) {
                failed(QStringLiteral("Cannot link ") + target);
            }
            continue;
        }
        writeFile(target, entry.bytes);
    }
    return folder;
}

QMap<QString, QByteArray> treeOf(const QString& root)
{
    QMap<QString, QByteArray> tree;
    // Links to folders are listed but not entered, as the iterator is not told to follow them.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        tree.insert(QDir(root).relativeFilePath(path),
            info.isSymLink()   ? QByteArray("link")
                : info.isDir() ? QByteArray("folder")
                               : readFileBytes(path));
    }
    return tree;
}

QByteArray readFileBytes(const QString& path)
{
    QFile file(path);
    // An unreadable file gives the same empty result as an empty one; readArchive() treats both as
    // a failure.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace ZipDamage {

void cutShort(const QString& zipPath, qint64 keepBytes)
{
    // The directory and end record sit at the end of a ZIP, so even a small cut damages them.
    if (!QFile::resize(zipPath, keepBytes)) {
        failed(QStringLiteral("Cannot cut ") + zipPath);
    }
}

void spoilCentralDirectory(const QString& zipPath)
{
    QByteArray bytes = readArchive(zipPath);
    // Overwrites the signature of the first directory header. The end record stays intact and
    // still points there.
    setU32(bytes, centralDirectory(bytes), 0x21212121);
    writeFile(zipPath, bytes);
}

void lowerDeclaredSize(const QString& zipPath, const QString& entryName, quint32 declaredSize)
{
    QByteArray bytes = readArchive(zipPath);
    const QByteArray name = entryName.toUtf8();
    const qsizetype end = endOfDirectory(bytes);
    for (qsizetype at = centralDirectory(bytes); at < end && u32(bytes, at) == kCentralHeader;) {
        const quint16 nameLength = u16(bytes, at + 28);
        // A directory header has 46 fixed bytes, then name, extra field and comment, whose lengths
        // stand at 28, 30 and 32. A 10-byte name with neither of the others puts the next header
        // 56 bytes on.
        const qsizetype next = at + 46 + nameLength + u16(bytes, at + 30) + u16(bytes, at + 32);
        if (bytes.mid(at + 46, nameLength) == name) {
            const qsizetype local = u32(bytes, at + 42);
            if (u32(bytes, local) != kLocalHeader) {
                failed(QStringLiteral("No local header for ") + entryName);
            }
            // The uncompressed size is kept twice, at byte 24 of the directory header and byte 22
            // of the local one. Both get the same value, so they agree with each other while the
            // data itself is unchanged.
            setU32(bytes, at + 24, declaredSize);
            setU32(bytes, local + 22, declaredSize);
            writeFile(zipPath, bytes);
            return;
        }
        at = next;
    }
    failed(QStringLiteral("No entry ") + entryName + QStringLiteral(" in ") + zipPath);
}

} // namespace ZipDamage

} // namespace sonorell::tests
