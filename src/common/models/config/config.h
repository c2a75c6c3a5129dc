#pragma once

#include <QString>

namespace sonorell {

// The base of the configuration objects that presets and the configuration asset are made of.
// They are immutable values.
class Config {
public:
    virtual ~Config() = default;

protected:
    Config() = default;
    Config(const Config&) = default;
    Config(Config&&) = default;
    Config& operator=(const Config&) = default;
    Config& operator=(Config&&) = default;
};

// A configuration that names its content by alias production code, never by database id.
class AliasConfig : public Config {
public:
    const QString& aliasProductionCode() const { return m_aliasProductionCode; }

protected:
    explicit AliasConfig(QString aliasProductionCode)
        : m_aliasProductionCode(std::move(aliasProductionCode))
    {
    }

private:
    QString m_aliasProductionCode;
};

} // namespace sonorell
