#pragma once

#include "engine_binding/kesa_parameter.h"
#include "engine_binding/playback/kesa_playback.h"

#include <QList>

#include <optional>

namespace sonorell {

class KesaPage;

// A playback of a page: selected and un-selected with fades, with the page's parameters.
class KesaPagePlayback : public KesaPlayback {
public:
    static constexpr const char* kTypeName = "KesaPagePlayback";

    // A playback of the page under the handle; it invalidates itself when the page is unloaded.
    // Raises "Handle already exists." like every playback.
    static std::shared_ptr<KesaPagePlayback> create(std::shared_ptr<KesaPage> page, qint64 handle);

    // On an invalid playback these write a console line and do nothing else.
    void selectInstant(std::uint32_t fadeTimeMs, const QList<double>& layerVolumes);
    void selectAdaptive(bool adaptive, const std::optional<QList<double>>& layerVolumes = std::nullopt);
    void unSelectInstant(std::uint32_t fadeTimeMs = 0);
    void unSelectAdaptive();

    const std::shared_ptr<KesaPage>& page() const { return m_page; }
    // Read from the engine on first use and kept; a failed read raises and is tried again later.
    const QList<KesaParameter>& parameters();

    QString typeName() const override { return QString::fromLatin1(kTypeName); }

private:
    struct Token {};

public:
    KesaPagePlayback(Token, std::shared_ptr<KesaPage> page, qint64 handle);

private:
    bool checkValid(const QString& verb) const;

    std::shared_ptr<KesaPage> m_page;
    std::optional<QList<KesaParameter>> m_parameters;
    KesaStreamSubscription m_pageSubscription;
};

} // namespace sonorell
