// The local back end of a developer run, which scripts/run starts beside the program: the sample
// catalogue, the anonymous account and the online configuration on plain HTTP, listening on
// 127.0.0.1 only. Once it listens it writes the protected settings the program then runs with:
// the given ones with the back end's addresses in place of theirs. It serves until it gets SIGTERM
// or SIGINT, or the process that started it ends (a script that execs the program's keeper: the
// keeper, once the last copy of the program has ended).
//
//   sonorell_local_backend <settings to start from> <settings to write>
#include "support/local_backend.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

using namespace sonorell::tests;

int g_signalPipe[2] = { -1, -1 };

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

int fail(const QString& text)
{
    std::fprintf(stderr, "sonorell_local_backend: %s\n", text.toUtf8().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // It ends with the process that started it (scripts/run, then what takes the script's place),
    // however that ends.
    const pid_t starter = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != starter) {
        return 0;
    }
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        return fail(
            QStringLiteral("usage: sonorell_local_backend <settings to start from> <settings to write>"));
    }
    QFile baseFile(arguments.at(1));
    if (!baseFile.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("cannot read ") + baseFile.fileName());
    }
    const nlohmann::ordered_json base
        = nlohmann::ordered_json::parse(baseFile.readAll().toStdString(), nullptr, false);
    if (!base.is_object()) {
        return fail(baseFile.fileName() + QStringLiteral(" is no JSON object"));
    }

    if (::pipe(g_signalPipe) != 0) {
        return fail(QStringLiteral("cannot make a pipe"));
    }
    QSocketNotifier stop(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &application, &QCoreApplication::quit);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    LocalBackend backend;
    if (!backend.isListening()) {
        return fail(QStringLiteral("cannot listen on 127.0.0.1"));
    }
    // The settings may hold the profile's database key: for this user only.
    QSaveFile out(arguments.at(2));
    if (!out.open(QIODevice::WriteOnly)) {
        return fail(QStringLiteral("cannot write ") + out.fileName());
    }
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(QByteArray::fromStdString(backend.settings(base).dump(2)));
    if (!out.commit()) {
        return fail(QStringLiteral("cannot write ") + out.fileName());
    }
    std::printf("Local back end on %s\n", qPrintable(backend.backend().restBase()));
    std::fflush(stdout);
    const int code = application.exec();
    // The settings name this run's ports only: nothing can use them once it has ended.
    QFile::remove(arguments.at(2));
    return code;
}
