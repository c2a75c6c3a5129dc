#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;

namespace sonorell {

class ITimeoutScheduler;

// One entry of the developer lists: a title over a subtitle, with controls at the right. A
// subtitle with a copy text copies it on a tap and says so in a snack bar.
class DevListTile : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kCopied = "Copied to clipboard";

    DevListTile(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    // A subtitle made of other controls instead of the text.
    void setSubtitleWidget(QWidget* subtitle);
    void addTrailing(QWidget* control);
    // A tap on the subtitle copies `text`.
    void setCopyText(const QString& text, ITimeoutScheduler& scheduler);
    // Copies as a tap on the subtitle does; nothing without a copy text.
    void copySubtitle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_title;
    QLabel* m_subtitle;
    QHBoxLayout* m_row;
    QWidget* m_texts;
    std::function<void()> m_copy;
};

// A bold heading between the sections of a developer list.
QLabel* devHeading(const QString& text);
// A thin line between sections.
QWidget* devDivider();

} // namespace sonorell
