#pragma once

#include "common/widgets/theme/app_theme.h"
#include "core/global_data/global_data.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

namespace sonorell::bench {

// The start every widget benchmark shares: a home of its own (never the user's folders or
// session), the offscreen platform unless one is chosen, the program's theme. `before` runs once
// the application exists, `after` once the measurements are done.
inline int runWidgetBenchmarks(
    int argc, char** argv, const std::function<void()>& before = {}, const std::function<void()>& after = {})
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    GlobalData::instance();
    AppTheme::instance().applyTo(app);
    benchmark::Initialize(&argc, argv);
    if (before) {
        before();
    }
    benchmark::RunSpecifiedBenchmarks();
    if (after) {
        after();
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace sonorell::bench
