#pragma once

#include "features/drawer/view/tutorial/markdown_page_v2.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>

class QLabel;
class QStackedLayout;

namespace sonorell {

class MyIconButton;
class PageController;
class PageView;

// A paged viewer of an illustrated Markdown document: the position, the page's title, the pages
// side by side (swiped with the mouse or moved with the arrows) and, after the last page, either
// the completion message or the finishing action.
class TutorialWidgetV2 : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kLoadError = "Error loading tutorial";
    static constexpr const char* kCompletionMessage
        = "Hang tight - your audio files are almost ready! Just a moment longer and you'll be all set to "
          "enjoy Sonorell's immersive adaptive audio experience!\n\nWant to watch the tutorial again? You "
          "can find it anytime in the main menu.";
    static constexpr const char* kImageNotFound = "Image not found: ";
    static constexpr const char* kLogoAsset = ":/assets/images/logo2.png";
    static constexpr std::chrono::milliseconds kPageMove { 300 };
    // Text beside images is this much larger than the base font size.
    static constexpr double kTextWithImagesScale = 1.5;
    static constexpr double kTitleScale = 2.5;
    // An image takes at most this share of the viewer's height.
    static constexpr double kImageHeightShare = 0.6;

    enum class View { loading, error, pages, completed };

    // `height` is the height the viewer has (images are measured on it); `onFinished` runs on the
    // last page's check mark unless the completion message is shown instead.
    TutorialWidgetV2(TutorialType type, std::function<void()> onFinished, double height,
        bool showCompletionMessage = false, QWidget* parent = nullptr);
    // The same for the document at a path (a Qt resource or a file).
    TutorialWidgetV2(QString documentPath, std::function<void()> onFinished, double height,
        bool showCompletionMessage = false, QWidget* parent = nullptr);
    ~TutorialWidgetV2() override;

    View view() const { return m_view; }
    const QList<MarkdownPageV2>& pages() const { return m_pages; }
    int currentPage() const { return m_current; }
    bool isLastPage() const { return m_current + 1 >= m_pages.size(); }

    // Null until the pages are shown.
    QLabel* positionLabel() const { return m_position; }
    QLabel* titleLabel() const { return m_title; }
    PageView* pageView() const { return m_pageView; }
    MyIconButton* backButton() const { return m_back; }
    MyIconButton* forwardButton() const { return m_forward; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void load();
    void showView(View view, QWidget* content);
    QWidget* buildPages();
    QWidget* buildPage(const MarkdownPageV2& page);
    QWidget* buildCompletionMessage();
    void moveTo(int page);
    void onPageChanged(int page);
    void prepareNeighbours();
    void forward();
    void refreshPosition();
    double baseFontSize() const;
    void applyFontSize();

    QString m_documentPath;
    std::function<void()> m_onFinished;
    double m_height;
    bool m_showCompletionMessage;
    View m_view = View::loading;
    QList<MarkdownPageV2> m_pages;
    int m_current = 0;
    double m_fontSize = 0;
    QStackedLayout* m_stack;
    QPointer<QWidget> m_content;
    PageController* m_controller = nullptr;
    QLabel* m_position = nullptr;
    QLabel* m_title = nullptr;
    PageView* m_pageView = nullptr;
    MyIconButton* m_back = nullptr;
    MyIconButton* m_forward = nullptr;
};

} // namespace sonorell
