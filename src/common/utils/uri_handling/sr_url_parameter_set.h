#pragma once

#include "common/utils/uri_handling/sr_parameter.h"

#include <QMap>
#include <QString>

#include <memory>
#include <vector>

namespace sonorell {

// The parameters a link may carry, in the order they were added.
class SRUrlParameterSet {
public:
    virtual ~SRUrlParameterSet() = default;

    virtual const char* typeName() const = 0;

    // A parameter under a key already present takes that one's place.
    void add(std::unique_ptr<SRParameter> parameter);

    // Assigns the value to the parameter of the key (any case); keys the set does not know are
    // ignored.
    void set(const QString& key, const QString& value);
    // True when every required parameter is set.
    bool isValid() const;

    const SRParameter* parameter(const QString& key) const;
    const std::vector<std::unique_ptr<SRParameter>>& all() const { return m_parameters; }
    // Every key with its value text, empty for parameters that received nothing.
    QMap<QString, QString> values() const;

private:
    SRParameter* find(const QString& key) const;

    std::vector<std::unique_ptr<SRParameter>> m_parameters;
};

} // namespace sonorell
