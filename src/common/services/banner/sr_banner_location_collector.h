#pragma once

#include "common/services/banner/sr_banner_type.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

class IHttpClient;
class PersistentStorage;

// A list keyed by banner kind in the order the kinds were first recorded.
using SRBannerTypeTexts = QList<QPair<SRBannerType, QString>>;

// Fetches the banner pages of the requested kinds from the banner host and reads the version
// each page publishes in its "srversion" meta tag.
class SRBannerLocationCollector {
public:
    static constexpr const char* kTypeName = "SRBannerLocationCollector";
    // A banner page is a small document; the version sits in its head.
    static constexpr qint64 kBodyLimit = 1024 * 1024;

    // `bannerHost` is the base address of the pages, "https://host[:port]"; empty when the
    // deployment names none, and then nothing is collected.
    SRBannerLocationCollector(
        std::shared_ptr<IHttpClient> client, QString bannerHost, PersistentStorage& storage);

    // Whether the host is one that pages can be fetched from: named, and an https address. Decided
    // once, when made; without it no collection can run in this process.
    bool canCollect() const { return m_hostUsable; }
    // Records the page address and the published version of each kind; always true.
    QCoro::Task<bool> collect(QList<SRBannerType> types);
    // At least one page address was collected.
    bool isValid() const { return !m_bannerLocations.isEmpty(); }

    const SRBannerTypeTexts& bannerLocations() const { return m_bannerLocations; }
    const SRBannerTypeTexts& bannerVersions() const { return m_bannerVersions; }
    const QString& bannerHost() const { return m_bannerHost; }

private:
    // Never raises: every failure gives an empty version.
    QCoro::Task<QString> getServerVersion(QString url);
    bool hostUsable() const;

    std::shared_ptr<IHttpClient> m_client;
    QString m_bannerHost;
    bool m_hostUsable = false;
    PersistentStorage& m_storage;
    SRBannerTypeTexts m_bannerLocations;
    SRBannerTypeTexts m_bannerVersions;
};

// The version of the first "srversion" meta tag of a page, letter case ignored; none when the
// page has no such tag. The body is read one character per byte.
std::optional<QString> bannerVersionIn(const QByteArray& body);

// The text recorded for a kind, or none.
std::optional<QString> textOf(const SRBannerTypeTexts& texts, SRBannerType type);

} // namespace sonorell
