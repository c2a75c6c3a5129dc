/*
 * Builds the sets of parameters that the versions of a demo link accept. Each constructor
 * registers the three account parameters first and then its own extras, if it has some, through
 * the helpers. The extras are optional, so a link with just the account is valid in each version.
 */
#include "common/utils/uri_handling/sr_demo_mode_parameter_set.h"

#include "common/services/sensitive_information_handler/i_srsih.h"
#include "common/utils/uri_handling/sr_numeric_parameter.h"
#include "common/utils/uri_handling/sr_password_parameter.h"

namespace sonorell {

namespace {

void addAccount(SRUrlParameterSet& set, std::shared_ptr<ISRSIH> settings)
{
    set.add(std::make_unique<SRParameter>(QStringLiteral("version"), true));
    set.add(std::make_unique<SRParameter>(QStringLiteral("user"), true));
    // Just the password parameter needs the settings, so the pointer can be moved away here.
    set.add(std::make_unique<SRPasswordParameter>(std::move(settings)));
}

// A text such as "abc" is ignored by this type, which leaves the value empty and the link valid.
void addNumeric(SRUrlParameterSet& set, const QString& key)
{
    set.add(std::make_unique<SRNumericParameter>(key));
}

void addOptional(SRUrlParameterSet& set, const QString& key)
{
    set.add(std::make_unique<SRParameter>(key, false));
}

} // namespace

SRDemoModeParameterSetDefault::SRDemoModeParameterSetDefault(std::shared_ptr<ISRSIH> settings)
{
    addAccount(*this, std::move(settings));
}

SRDemoModeParameterSetV1::SRDemoModeParameterSetV1(std::shared_ptr<ISRSIH> settings)
{
    addAccount(*this, std::move(settings));
    addNumeric(*this, QStringLiteral("preset_id"));
    addNumeric(*this, QStringLiteral("skin_id"));
}

SRDemoModeParameterSetV2::SRDemoModeParameterSetV2(std::shared_ptr<ISRSIH> settings)
{
    addAccount(*this, std::move(settings));
    addNumeric(*this, QStringLiteral("preset_alias_id"));
    addOptional(*this, QStringLiteral("preset_alias_pc"));
    addNumeric(*this, QStringLiteral("skin_alias_id"));
    addOptional(*this, QStringLiteral("skin_alias_pc"));
    addNumeric(*this, QStringLiteral("scene_index"));
    addOptional(*this, QStringLiteral("scene_name"));
}

} // namespace sonorell
