/*
 * Shows the terms and the privacy policy and asks for their acceptance. A link in TermsText opens
 * a PopupDialogLayout around a DocumentBox, whose load() reads the Markdown and then swaps the
 * loading indicator for the text. The pop-up is opened before the load starts, so the indicator is
 * what the user sees first. TermsDialog puts the same TermsText above a button that closes the
 * dialog with true, and its open() turns that result into a plain bool.
 */
#include "common/widgets/dialogs/terms_dialog.h"

#include "common/widgets/indicators/app_scroll_behavior.h"
#include "common/constants/main_colors.h"
#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"
#include "common/utils/asset_resources.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_texts.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/link_notice.h"
#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "common/widgets/dialogs/snack_bar_messenger.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/theme/app_theme.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "platform/desktop_url_opener.h"

#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace sonorell {

namespace {

// Our own documents are a few kilobytes; the cap keeps a broken build from reading a huge file.
constexpr qint64 kMaxDocumentSize = 1 << 20;

QString readDocument(const QString& path)
{
    // The ":/" paths name Qt resources, so this call has to come before the file is opened.
    initAssetResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw SRException(QStringLiteral("The document cannot be read: ") + path);
    }
    // At most 1 << 20 = 1048576 bytes are read; a longer file is cut there without an error.
    return QString::fromUtf8(file.read(kMaxDocumentSize));
}

QString documentTitle(TermsText::Document document)
{
    return document == TermsText::Document::terms ? QStringLiteral("Terms and Conditions")
                                                  : QStringLiteral("Privacy Policy");
}

} // namespace

TermsText::TermsText(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("terms_text"));
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(16);
    setFont(font);
    setWordWrap(true);
    setTextFormat(Qt::RichText);
    // Links react to the mouse, but the sentence itself cannot be selected. QLabel does not open
    // links by itself unless told to, so a click arrives as linkActivated below.
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The links' colour follows the text's; underlined they stand out enough.
    const QString link
        = QStringLiteral("<a href=\"%1\" style=\"color:#ffffff; text-decoration:underline;\">%2</a>");
    // The link targets are not addresses but the keys "terms" and "policy", which the handler
    // below compares; changing one here means changing it there too.
    setText(QStringLiteral("<span style=\"color:#ffffff;\">By clicking continue, you agree to our ")
        + link.arg(QStringLiteral("terms"), QStringLiteral("Terms and Conditions"))
        + QStringLiteral("<span style=\"font-size:18px;\"> and </span>")
        + link.arg(QStringLiteral("policy"), QStringLiteral("Privacy Policy")) + QStringLiteral("</span>"));
    connect(this, &QLabel::linkActivated, this, [this](const QString& href) {
        // Every target other than "terms" counts as the policy.
        const Document document = href == QLatin1String("terms") ? Document::terms : Document::policy;
        startDetached(showDocumentDialog(this, document));
    });
}

// When the file cannot be opened, the SRException from readDocument() travels through the task to
// whoever awaits it.
QCoro::Task<QString> TermsText::read(Document document)
{
    const QString path = QString::fromLatin1(document == Document::terms ? kTermsPath : kPolicyPath);
    // The documents are small resources: reading them after the current frame lets the
    // indicator show first without a thread.
    co_await Util::delayOneEventLoopIteration();
    QString text = readDocument(path);
    co_return text;
}

QCoro::Task<QString> TermsText::terms()
{
    return read(Document::terms);
}

QCoro::Task<QString> TermsText::policy()
{
    return read(Document::policy);
}

PopupDialogLayout* TermsText::documentDialog(
    Document document, int windowHeight, std::optional<QString> title)
{
    auto* box = new DocumentBox(document, windowHeight);
    auto* dialog
        = new PopupDialogLayout(new DialogTitle(title.value_or(documentTitle(document)), {}, true), { box });
    dialog->setObjectName(
        document == Document::terms ? QStringLiteral("terms_dialog") : QStringLiteral("policy_dialog"));
    return dialog;
}

QCoro::Task<void> TermsText::showDocumentDialog(
    QWidget* context, Document document, std::optional<QString> title)
{
    // The window's height is taken once, here; the box gets a fixed height from it and does not
    // follow a later resize of the window.
    PopupDialogLayout* dialog = documentDialog(document, context->window()->height(), std::move(title));
    // The task is kept and awaited only at the end: awaiting it here would hold back the load
    // until the user had closed the dialog.
    auto closed = PopupDialogLayout::open(context, dialog);
    // The box is found by its type among the dialog's children. Its load() runs on its own and
    // copes with the dialog being closed before the text has arrived.
    startDetached(dialog->findChild<DocumentBox*>()->load());
    co_await std::move(closed);
}

DocumentBox::DocumentBox(TermsText::Document document, int windowHeight, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
    , m_stack(new QStackedLayout(this))
    , m_loading(new LoadingIndicator())
    , m_text(new QTextBrowser())
{
    setObjectName(QStringLiteral("document_box"));
    setFixedHeight(boxHeight(windowHeight));
    m_text->setObjectName(
        document == TermsText::Document::terms ? QStringLiteral("terms") : QStringLiteral("policy"));
    styleTextView(m_text);
    m_text->document()->setDocumentMargin(16);
    connect(m_text, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // A link without an address does nothing; the documents are the program's own, so their
        // links go straight to the desktop's handlers.
        DesktopUrlOpener opener;
        if (!url.isEmpty() && opener.canOpen(url)) {
            SnackBarMessenger messenger(window());
            LinkNotice::webPage().show(messenger, opener.open(url), url.toString());
        }
    });
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_text);
    m_stack->setCurrentWidget(m_loading);
}

void DocumentBox::styleTextView(QTextBrowser* view)
{
    view->setFrameShape(QFrame::NoFrame);
    view->setStyleSheet(AppScrollBehavior::thinScrollBarStyle());
    // With this off, a click only emits anchorClicked, which the constructor handles; otherwise
    // the browser would try to load the target itself and replace the document.
    view->setOpenLinks(false);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, MainColors::ultraLight);
    view->setPalette(palette);
    // Together with the transparent base colour this lets the dialog's surface show through behind
    // the text.
    view->viewport()->setAutoFillBackground(false);
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(14);
    view->document()->setDefaultFont(font);
}

int DocumentBox::boxHeight(int windowHeight)
{
    // A window 1200 high gives 600; one 800 high would give 400 and is raised to 500. The minimum
    // applies below a window height of 1000.
    return std::max(windowHeight / 2, 500);
}

bool DocumentBox::isLoading() const
{
    return m_stack->currentWidget() == m_loading;
}

QCoro::Task<void> DocumentBox::load()
{
    // The box can be destroyed while the read is suspended; the QPointer then turns null, which
    // the check after the await relies on.
    QPointer<DocumentBox> self(this);
    QString text;
    bool failed = false;
    try {
        auto reading = TermsText::read(m_document);
        text = co_await std::move(reading);
    } catch (...) {
        // The failure is only noted here and reported at once, so the report is made even if the
        // box is already gone; the message in the box waits for the check below.
        failed = true;
        SRExceptionHandler::instance().reportError(std::current_exception());
    }
    // From here on members are used, so a destroyed box has to end the coroutine first.
    if (!self) {
        co_return;
    }
    if (failed) {
        m_text->setPlainText(QString::fromLatin1(TermsText::kUnreadable));
    } else {
        m_text->setMarkdown(text);
    }
    m_stack->setCurrentWidget(m_text);
}

TermsDialog::TermsDialog(QWidget* parent)
    : QWidget(parent)
    , m_text(new TermsText())
{
    setObjectName(QStringLiteral("terms_dialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(0);
    column->addWidget(dialogText(QString::fromLatin1(DialogTexts::kTermsTitle), 20, QFont::Normal));
    column->addSpacing(20);
    auto* textBox = new QVBoxLayout();
    textBox->setContentsMargins(24, 0, 24, 0);
    textBox->addWidget(m_text);
    column->addLayout(textBox);
    column->addSpacing(20);
    // The true given here is the result that open() receives when its wait ends.
    auto* accept = new GradientElevatedButton({}, QString::fromLatin1(DialogTexts::kAcceptAndContinue),
        [this] { PopupDialogLayout::closeRouteOf(this, true); });
    // A box 32 high for the button's body; the button widget also holds 11 pixels of shadow room
    // above and below it.
    accept->setFixedHeight(32 + 2 * 11);
    column->addWidget(accept);
    column->addSpacing(10);
}

QCoro::Task<bool> TermsDialog::open(QWidget* context)
{
    auto* dialog = new TermsDialog();
    auto closed = PopupDialogLayout::open(context, dialog, false);
    const std::optional<QVariant> result = co_await std::move(closed);
    // No result, or one of another type, counts as not accepted. Without the type check toBool()
    // would also turn a nonzero number into true.
    const bool accepted = result && result->typeId() == QMetaType::Bool && result->toBool();
    co_return accepted;
}

QSize TermsDialog::sizeHint() const
{
    // Inside a parent the dialog leaves kWindowInset free on both sides: a parent 480 wide gives
    // 480 - 2 * 40 = 400. Without a parent the layout's own width is used.
    const int width
        = parentWidget() ? parentWidget()->width() - 2 * kWindowInset : layout()->sizeHint().width();
    // The sentence wraps, so the height has to be asked for at this very width; the layout's plain
    // hint could be too low or too high for it.
    return { width,
        layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : layout()->sizeHint().height() };
}

void TermsDialog::paintEvent(QPaintEvent*)
{
    paintDialogSurface(*this);
}

} // namespace sonorell
