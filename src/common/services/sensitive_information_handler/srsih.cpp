/*
 * Loads the protected settings from a JSON file and holds them in memory as UTF-8 bytes XORed with
 * a random pad. getSIH() claims the single-instance flag, reads the file, builds the handler and
 * runs the self-check before handing it out. getSync() unmasks a value on each request, and get()
 * gives the same result after a pass through the event loop.
 */
#include "common/services/sensitive_information_handler/srsih.h"

#include "common/exception_handling/base_exception.h"
#include "utils/contracts.h"
#include "utils/logger/logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <atomic>
#include <chrono>

#include <nlohmann/json.hpp>
#include <openssl/rand.h>
#include <qcoro/qcorotimer.h>

namespace sonorell {

namespace {

std::atomic<bool> g_created = false;

// XOR is its own inverse, so one function masks and unmasks: 0x41 with pad byte 0x0F gives 0x4E,
// and 0x4E with 0x0F gives 0x41 again. The pad repeats for longer data, byte 70 of a value using
// byte 6 of a 64-byte pad. It must not be empty, or the remainder would divide by zero.
QByteArray applyPad(const QByteArray& data, const QByteArray& pad)
{
    QByteArray result(data.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i) {
        result[i] = static_cast<char>(data[i] ^ pad[i % pad.size()]);
    }
    return result;
}

QByteArray randomBytes(int count)
{
    // May stay uninitialized, because RAND_bytes either fills it or the function throws.
    QByteArray bytes(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1) {
        throw SRException(QStringLiteral("SRSIH: No random bytes available."));
    }
    return bytes;
}

QHash<SRSIKey, QString> readSettingsFile(const QString& path)
{
    QHash<SRSIKey, QString> values;
    QFile file(path);
    if (!file.exists()) {
        // Start-up goes on: the self-check reports the missing settings, and every value
        // that is needed fails where it is used.
        Logger().at(SRSIH::kTypeName).level(Level::warning)
            .log(QStringLiteral("No protected settings file at ") + path + QStringLiteral(" (set ")
                 + QString::fromLatin1(SRSIH::kPathVariable) + QStringLiteral(" to its path)"));
        return values;
    }
    if (file.size() > SRSIH::kMaxFileSize || !file.open(QIODevice::ReadOnly)) {
        throw SRException(QStringLiteral("SRSIH: The protected settings file cannot be read: ") + path);
    }
    // The limit holds for the read as well, in case the file has grown since its size was checked.
    const QByteArray bytes = file.read(SRSIH::kMaxFileSize);
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const nlohmann::json::exception&) {
        // The parser's message may quote the file's text; it stays out of the error.
        throw SRException(QStringLiteral("SRSIH: The protected settings file is not valid JSON: ") + path);
    }
    if (!document.is_object()) {
        throw SRException(QStringLiteral("SRSIH: The protected settings file does not hold a JSON object: ") + path);
    }
    // Only listed keys are looked up, so other entries in the file are ignored, and a new enum
    // value must also join kAllSRSIKeys to be read.
    for (const SRSIKey key : kAllSRSIKeys) {
        const auto found = document.find(srsiKeyName(key).toStdString());
        if (found == document.end()) {
            continue;
        }
        // One non-text value, null included, fails the whole load. The message names the key and
        // the path but not the value.
        if (!found->is_string()) {
            throw SRException(QStringLiteral("SRSIH: The protected setting %1 is not a text in %2")
                                  .arg(srsiKeyName(key), path));
        }
        values.insert(key, QString::fromStdString(found->get<std::string>()));
    }
    return values;
}

} // namespace

// These texts are the entry names in the settings file: changing one makes existing files lose
// that setting.
QString srsiKeyName(SRSIKey key)
{
    switch (key) {
    case SRSIKey::OrrinProduction:
        return QStringLiteral("OrrinProduction");
    case SRSIKey::OrrinStaging:
        return QStringLiteral("OrrinStaging");
    case SRSIKey::OrrinProductionAssetUri:
        return QStringLiteral("OrrinProductionAssetUri");
    case SRSIKey::OrrinStagingAssetUri:
        return QStringLiteral("OrrinStagingAssetUri");
    case SRSIKey::DbKey:
        return QStringLiteral("DbKey");
    case SRSIKey::DeveloperMenuKey:
        return QStringLiteral("DeveloperMenuKey");
    case SRSIKey::SavetyCheck:
        return QStringLiteral("SavetyCheck");
    case SRSIKey::CloudStoreEndpoint:
        return QStringLiteral("CloudStoreEndpoint");
    case SRSIKey::CloudStoreApiKey:
        return QStringLiteral("CloudStoreApiKey");
    case SRSIKey::AnonymousUserEmail:
        return QStringLiteral("AnonymousUserEmail");
    case SRSIKey::ShopUri:
        return QStringLiteral("ShopUri");
    case SRSIKey::DemoLinkKey:
        return QStringLiteral("DemoLinkKey");
    case SRSIKey::DemoLinkIv:
        return QStringLiteral("DemoLinkIv");
    case SRSIKey::BannerHost:
        return QStringLiteral("BannerHost");
    }
    return {};
}

// Each instance draws its own pad, in the initializer list, since the body already needs it to
// mask the values.
SRSIH::SRSIH(const QHash<SRSIKey, QString>& values) : m_pad(randomBytes(64))
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        m_masked.insert(it.key(), applyPad(it.value().toUtf8(), m_pad));
    }
}

// The environment variable wins over the file beside the executable, and its path is used as it
// stands.
QString SRSIH::settingsFilePath()
{
    const QString fromEnvironment = qEnvironmentVariable(kPathVariable);
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kFileName));
}

// Lets getSIH() build another handler; earlier ones keep working, as each holds its own pad and
// values.
void SRSIH::resetInstanceForTesting() { g_created = false; }

// A setting that was not in the file comes back as an empty text, the same as one stored empty.
// loadDbKey() relies on this to go on to its next source.
QString SRSIH::getSync(SRSIKey key) const
{
    return QString::fromUtf8(applyPad(m_masked.value(key), m_pad));
}

QCoro::Task<QString> SRSIH::get(SRSIKey key)
{
    // A task of its own: the caller resumes from the event loop, as with every lookup.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // Uses the handler after the wait, so it must outlive the task.
    co_return getSync(key);
}

// Reads through getSync(), so the check covers the masking as well as the file's content.
void SRSIH::runSafetyCheck() const
{
    Contracts::assertThat(getSync(SRSIKey::SavetyCheck) == QLatin1String(kSafetyCheckText),
                          QStringLiteral("Sensitive Information Handler: Safety check failed"));
}

QCoro::Task<std::shared_ptr<ISRSIH>> getSIH()
{
    // exchange() tests and sets in one step, so of two simultaneous calls only one gets through.
    // The flag stays set when a later step throws.
    if (g_created.exchange(true)) {
        throw SRException(QStringLiteral("SRSIH: Only one instance allowed."));
    }
    std::shared_ptr<SRSIH> handler(new SRSIH(readSettingsFile(SRSIH::settingsFilePath())));
    handler->runSafetyCheck();
    co_return handler;
}

} // namespace sonorell
