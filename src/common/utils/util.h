#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>

namespace sonorell {

// Entries in the order they were given, for texts that list a map.
using OrderedTextMap = QList<QPair<QString, QVariant>>;

class Util {
public:
    // Developer mode as the global data holds it; the global data installs its reader at start.
    static bool isDeveloper();
    static void setDeveloperModeSource(std::function<bool()> source);

    // Standard output, in developer mode only.
    static void print(const QString& text);

    // The stack split after every ")" with the ")" kept; frame 0 of the current stack is
    // getCurrentStackAsMap itself.
    static QMap<int, QString> getStackTraceAsMap(const QString& stack);
    static QMap<int, QString> getCurrentStackAsMap();
    // The stack at the caller, one frame a line, each frame ending in ")".
    static QString currentStackText(int skipFrames = 0);

    // Three spaces, "* ", key, " : ", value and a line break for each entry.
    static QString formatMapAsText(const OrderedTextMap& map);
};

} // namespace sonorell
