#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class QStackedLayout;
class QTextBrowser;

namespace sonorell {

class LoadingIndicator;
class PopupDialogLayout;

// The sentence with the links to the two documents; a link opens its document in a pop-up dialog.
class TermsText : public QLabel {
    Q_OBJECT

public:
    enum class Document { terms, policy };
    static constexpr const char* kTermsPath = ":/assets/docs/Terms_and_Conditions.md";
    static constexpr const char* kPolicyPath = ":/assets/docs/Privacy_Policy.md";
    static constexpr const char* kUnreadable = "The document could not be read.";

    explicit TermsText(QWidget* parent = nullptr);

    // The documents' Markdown, read anew each time; fail when the file cannot be read.
    static QCoro::Task<QString> terms();
    static QCoro::Task<QString> policy();
    static QCoro::Task<QString> read(Document document);

    // The document's pop-up dialog over the window of `context`, dismissible from outside; the
    // title is the document's own unless one is given.
    static QCoro::Task<void> showDocumentDialog(
        QWidget* context, Document document, std::optional<QString> title = std::nullopt);
    // That dialog with its box still loading: the box's load() shows the text.
    static PopupDialogLayout* documentDialog(
        Document document, int windowHeight, std::optional<QString> title = std::nullopt);
};

// The box of a document dialog: the loading indicator until the text is read, then the text.
class DocumentBox : public QWidget {
    Q_OBJECT

public:
    DocumentBox(TermsText::Document document, int windowHeight, QWidget* parent = nullptr);

    // A document's text view: transparent, ultra-light text in the program's font, thin scroll bar.
    static void styleTextView(QTextBrowser* view);
    // Half the window's height, at least 500.
    static int boxHeight(int windowHeight);

    // Reads the document and shows it, or a short message when it cannot be read (and reports).
    QCoro::Task<void> load();

    LoadingIndicator* loadingIndicator() const { return m_loading; }
    QTextBrowser* textView() const { return m_text; }
    bool isLoading() const;

private:
    TermsText::Document m_document;
    QStackedLayout* m_stack;
    LoadingIndicator* m_loading;
    QTextBrowser* m_text;
};

// The acceptance of the terms and the privacy policy; only "ACCEPT & CONTINUE" answers, with
// true.
class TermsDialog : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWindowInset = 40;

    explicit TermsDialog(QWidget* parent = nullptr);

    // Shows it over the window of `context`, not dismissible from outside: true when accepted,
    // false when it was closed otherwise.
    static QCoro::Task<bool> open(QWidget* context);

    TermsText* termsText() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TermsText* m_text;
};

} // namespace sonorell
