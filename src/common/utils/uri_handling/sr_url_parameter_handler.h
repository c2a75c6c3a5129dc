#pragma once

#include "common/utils/uri_handling/sr_url_parameter_set.h"
#include "common/utils/uri_handling/sr_url_parse_result.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace sonorell {

class ISRSIH;

// Reads a demo link: its parameters as "key=value" pairs joined by "&", or as one Base64 token
// of such pairs, into the parameter set that the link's version chooses.
class SRUrlParameterHandler {
public:
    static constexpr const char* kTypeName = "SRUrlParameterHandler";
    static constexpr const char* kDemoModePath = "/demo_mode";

    // The settings give the production content host and the password's key and IV; the handler
    // starts with a default demo set.
    explicit SRUrlParameterHandler(std::shared_ptr<ISRSIH> settings);
    SRUrlParameterHandler(std::shared_ptr<ISRSIH> settings, std::shared_ptr<SRUrlParameterSet> initial);

    // Never throws: a failure is reported and gives an invalid result with the set filled so far.
    SRUrlParseResult parse(const QString& linkText);

    // The steps of parse; each fails with an SRException.
    QString getParameterStringFromUri(const QString& linkText) const;
    QString extractParameterString(const QString& linkText) const;
    int getVersion(const QStringList& pairs) const;
    std::shared_ptr<SRUrlParameterSet> createParameterSet(int version) const;

    const SRUrlParameterSet& parameterSet() const { return *m_set; }

private:
    std::shared_ptr<ISRSIH> m_settings;
    std::shared_ptr<SRUrlParameterSet> m_set;
};

} // namespace sonorell
