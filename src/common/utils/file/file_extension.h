#pragma once

#include <QString>

namespace sonorell {

// The extension of a path's last component: the text from its last "." on, "" when there is none.
// A leading "." alone (".hidden") is part of the name, not an extension.
QString fileExtension(const QString& path);
// The last component without its extension.
QString fileBaseNameWithoutExtension(const QString& path);

// Content file kinds by extension, matched exactly (letter case included).
namespace TypeCheck {
bool isSRalias(const QString& path);
bool isSRasset(const QString& path);
bool isSRpreset(const QString& path);
bool isSRconfig(const QString& path);
bool isSRuniverse(const QString& path);
bool isCSV(const QString& path);
} // namespace TypeCheck

} // namespace sonorell
