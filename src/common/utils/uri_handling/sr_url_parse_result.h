#pragma once

#include "common/utils/uri_handling/sr_url_parameter_set.h"

#include <QMap>
#include <QString>

#include <memory>

namespace sonorell {

// What a parse found: whether the link is usable, a report for the user and the set as filled.
struct SRUrlParseResult {
    bool isValid = false;
    // "URI:\n", the link with its password hidden, "\n\n"; after a failure "Error :\n" and its text.
    QString text;
    std::shared_ptr<const SRUrlParameterSet> parameterSet;

    // Every key of the set with its value text.
    QMap<QString, QString> parameters() const
    {
        return parameterSet ? parameterSet->values() : QMap<QString, QString>();
    }
};

} // namespace sonorell
