#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <utility>
#include <vector>

namespace sonorell::tests {

// A new user's profile: while it exists, HOME and the XDG data, config and cache folders (where
// the platform's folders come from on Linux) point below a temporary folder; they are put back
// when it goes. Given a folder, the profile lives there instead and stays when it goes.
class TempProfile {
public:
    TempProfile()
        : TempProfile(std::nullopt)
    {
    }
    explicit TempProfile(const std::optional<QString>& keptFolder)
    {
        if (keptFolder) {
            m_kept = QDir().mkpath(*keptFolder) ? QDir(*keptFolder).absolutePath() : QString();
        } else {
            m_dir.emplace();
        }
        const QString home = path();
        const std::pair<const char*, QString> values[]
            = { { "HOME", home }, { "XDG_DATA_HOME", home + QStringLiteral("/.local/share") },
                  { "XDG_CONFIG_HOME", home + QStringLiteral("/.config") },
                  { "XDG_CACHE_HOME", home + QStringLiteral("/.cache") } };
        for (const auto& [name, value] : values) {
            m_saved.emplace_back(
                name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            qputenv(name, value.toUtf8());
        }
    }
    ~TempProfile()
    {
        for (const auto& [name, value] : m_saved) {
            if (value) {
                qputenv(name.constData(), *value);
            } else {
                qunsetenv(name.constData());
            }
        }
    }
    TempProfile(const TempProfile&) = delete;
    TempProfile& operator=(const TempProfile&) = delete;

    bool isValid() const { return m_dir ? m_dir->isValid() : !m_kept.isEmpty(); }
    QString path() const { return m_dir ? m_dir->path() : m_kept; }

private:
    std::optional<QTemporaryDir> m_dir;
    QString m_kept;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

} // namespace sonorell::tests
