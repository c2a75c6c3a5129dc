#pragma once

#include "core/navigation/i_navigator.h"

#include <QString>
#include <QStringList>

namespace sonorell::tests {

// A navigator that only records the routes asked for, in order: a page over it stays where it is.
class RecordingNavigator final : public INavigator {
public:
    void go(const QString& route) override { routes << route; }
    QStringList routes;
};

} // namespace sonorell::tests
