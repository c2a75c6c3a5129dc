#include "common/utils/util.h"

#include "common/utils/text_forms.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace sonorell {

namespace {

std::mutex& developerSourceMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<bool()>& developerSource()
{
    static std::function<bool()> source;
    return source;
}

QString demangle(const char* name)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    QString result = QString::fromUtf8(status == 0 && demangled ? demangled : name);
    std::free(demangled);
    return result;
}

} // namespace

bool Util::isDeveloper()
{
    std::function<bool()> source;
    {
        std::lock_guard lock(developerSourceMutex());
        source = developerSource();
    }
    return source ? source() : false;
}

void Util::setDeveloperModeSource(std::function<bool()> source)
{
    std::lock_guard lock(developerSourceMutex());
    developerSource() = std::move(source);
}

void Util::print(const QString& text)
{
    if (!isDeveloper()) {
        return;
    }
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QMap<int, QString> Util::getStackTraceAsMap(const QString& stack)
{
    QMap<int, QString> frames;
    int index = 0;
    qsizetype start = 0;
    while (start < stack.size()) {
        const qsizetype close = stack.indexOf(QLatin1Char(')'), start);
        if (close < 0) {
            // What follows the last ")" is no frame of its own unless it holds text.
            const QString rest = stack.mid(start);
            if (!rest.trimmed().isEmpty()) {
                frames.insert(index, rest);
            }
            break;
        }
        frames.insert(index++, stack.mid(start, close - start + 1));
        start = close + 1;
    }
    return frames;
}

// Not inlined, so that frame 0 is this function as the callers expect.
__attribute__((noinline)) QMap<int, QString> Util::getCurrentStackAsMap()
{
    return getStackTraceAsMap(currentStackText(0));
}

__attribute__((noinline)) QString Util::currentStackText(int skipFrames)
{
    constexpr int kMaxFrames = 64;
    void* addresses[kMaxFrames];
    const int count = backtrace(addresses, kMaxFrames);
    QString text;
    // Frame 0 of the raw trace is this function; the caller of currentStackText is frame 1.
    int number = 0;
    for (int i = 1 + skipFrames; i < count; ++i) {
        Dl_info info{};
        QString symbol;
        if (dladdr(addresses[i], &info) != 0 && info.dli_sname != nullptr) {
            symbol = demangle(info.dli_sname);
        } else {
            symbol = QStringLiteral("<unknown>");
        }
        // Symbols can hold parentheses themselves; the frame split relies on ")" ending a frame.
        symbol.replace(QLatin1Char('('), QLatin1Char('<')).replace(QLatin1Char(')'), QLatin1Char('>'));
        QString frame = QStringLiteral("#%1").arg(number++).leftJustified(8, QLatin1Char(' '));
        frame += symbol + QStringLiteral(" (0x") + QString::number(reinterpret_cast<quintptr>(addresses[i]), 16)
            + QLatin1Char(')');
        if (!text.isEmpty()) {
            text += QLatin1Char('\n');
        }
        text += frame;
    }
    return text;
}

QString Util::formatMapAsText(const OrderedTextMap& map)
{
    QString text;
    for (const auto& [key, value] : map) {
        text += QStringLiteral("   * ") + key + QStringLiteral(" : ") + textForm(value) + QLatin1Char('\n');
    }
    return text;
}

} // namespace sonorell
