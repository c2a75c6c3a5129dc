#pragma once

#include <QMap>
#include <QString>

namespace sonorell {

// What a demo link says once its parameter text has been split and validated.
struct DemoLinkParseResult {
    bool isValid = false;
    // Parameter name to its value text, as the link carries it (percent escapes kept).
    QMap<QString, QString> parameters;
};

// Reads a demo link with the parameter set its "version" parameter chooses.
class IDemoLinkParser {
public:
    static constexpr const char* kTypeName = "IDemoLinkParser";

    virtual ~IDemoLinkParser() = default;

    // Never throws: a link that does not parse or validate gives an invalid result.
    virtual DemoLinkParseResult parse(const QString& linkText) = 0;
};

} // namespace sonorell
