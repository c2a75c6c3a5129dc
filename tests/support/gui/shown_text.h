#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class QLabel;
class QWidget;

namespace sonorell::tests {

// Names as a user or a package may give them that Qt would read as markup.
QStringList markupLikeNames();

// A label's text as a person reads it: rendered where Qt reads it as markup.
QString shownText(const QLabel& label);

// Succeeds when a shown label below the root shows `typed` and every shown label whose text holds
// it shows it as typed.
::testing::AssertionResult showsAsTyped(const QWidget& root, const QString& typed);

} // namespace sonorell::tests
