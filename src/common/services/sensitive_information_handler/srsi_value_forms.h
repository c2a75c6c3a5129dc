#pragma once

#include <QList>
#include <QString>

namespace sonorell::SRSIValueForms {

// The database key from its text form: byte values in decimal, separated by ",". A piece that
// is not a decimal number from 0 to 255 is a FormatException; the message never quotes the key.
QList<int> parseDbKey(const QString& text);
QString dbKeyText(const QList<int>& key);

// An environment record as its reader parses it: every single quote removed.
QString environmentRecord(const QString& text);

} // namespace sonorell::SRSIValueForms
