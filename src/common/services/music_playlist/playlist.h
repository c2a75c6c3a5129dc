#pragma once

#include <QList>
#include <QString>

#include <deque>
#include <optional>

namespace sonorell {

namespace playlist_detail {
// A debug line tagged with the playlist.
void log(const QString& text);
} // namespace playlist_detail

// Items in playlist order with a current position and a history of the positions stepped from,
// so that stepping back retraces the steps forward.
template <typename T> class Playlist {
public:
    static constexpr const char* kTypeName = "Playlist";

    // The first item becomes the current one.
    void load(QList<T> items)
    {
        m_index = 0;
        m_items = std::move(items);
        m_history.clear();
    }

    void clear()
    {
        m_items.clear();
        m_history.clear();
        m_index = -1;
    }

    std::optional<T> current() const
    {
        if (m_index < 0 || m_index >= m_items.size()) {
            return std::nullopt;
        }
        return m_items.at(m_index);
    }

    const QList<T>& items() const { return m_items; }
    int index() const { return m_index; }

    // Wraps round after the last item.
    std::optional<T> next()
    {
        if (m_items.isEmpty()) {
            return std::nullopt;
        }
        m_history.push_back(m_index);
        m_index = wrapped(m_index + 1);
        playlist_detail::log(QStringLiteral("play ") + QString::number(m_index) + QStringLiteral(" false"));
        return m_items.at(m_index);
    }

    // Back to where the last step came from; without history one position back, wrapping round.
    std::optional<T> previous()
    {
        if (m_items.isEmpty()) {
            return std::nullopt;
        }
        if (m_history.empty()) {
            m_index = wrapped(m_index - 1);
        } else {
            m_index = wrapped(m_history.back());
            m_history.pop_back();
        }
        return m_items.at(m_index);
    }

    // Also recorded as a step: a previous() right after gives the same item again.
    void setCurrent(const T& item)
    {
        const qsizetype position = m_items.indexOf(item);
        if (position < 0) {
            playlist_detail::log(QStringLiteral("setCurrent: item not found in the playlist"));
            return;
        }
        m_index = static_cast<int>(position);
        m_history.push_back(m_index);
        playlist_detail::log(QStringLiteral("setCurrent: new current index is ") + QString::number(m_index));
    }

    void resetToStart()
    {
        if (m_items.isEmpty()) {
            playlist_detail::log(QStringLiteral("resetToStart: No items in playlist to reset."));
            return;
        }
        m_index = 0;
        playlist_detail::log(QStringLiteral("resetToStart: Playlist reset to start."));
    }

private:
    int wrapped(int position) const
    {
        const int count = static_cast<int>(m_items.size());
        const int remainder = position % count;
        return remainder < 0 ? remainder + count : remainder;
    }

    QList<T> m_items;
    std::deque<int> m_history;
    int m_index = -1;
};

} // namespace sonorell
