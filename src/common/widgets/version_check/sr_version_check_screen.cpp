/*
 * Shows the update question as a dialog and turns the user's choice into a bool. ask() creates the
 * screen, finds or makes a window to put it over and suspends until the route closes. The
 * constructor lays out the message and the buttons, whose callbacks close that route with the
 * value ask() gives back. The developer switch is read while the screen is built, so the choice of
 * buttons is fixed for that dialog.
 */
#include "common/widgets/version_check/sr_version_check_screen.h"

#include "common/constants/main_colors.h"
#include "common/utils/util.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/dialog_title.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace sonorell {

namespace {

constexpr int kTitleSize = 20;
constexpr int kTextMargin = 24;
// The frame already leaves 12 between the title and the children.
constexpr int kGapAboveText = 20 - 12;
constexpr int kGapAboveButtons = 40;
constexpr int kButtonGap = 10;
constexpr int kContinueFontSize = 16;
constexpr QSize kOwnWindowSize { 640, 480 };

// A button whose body takes its whole share of a row, so that the buttons of the row are equally
// wide whatever their labels.
template <typename Button> class RowFillingButton : public Button {
public:
    using Button::Button;

protected:
    bool fillsWidth() const override { return true; }
};

// The label's font is copied, changed and set back, so its family and other traits stay those
// DialogTitle gave it.
DialogTitle* updateTitle()
{
    auto* title = new DialogTitle(QStringLiteral("Update required"), {}, false);
    QLabel* label = title->titleLabel();
    label->setObjectName(QStringLiteral("title"));
    QFont font = label->font();
    font.setPixelSize(kTitleSize);
    font.setWeight(QFont::Normal);
    label->setFont(font);
    return title;
}

} // namespace

SRVersionCheckScreen::SRVersionCheckScreen(QString currentVersion, QString requiredVersion, QWidget* parent)
    : PopupDialogLayout(updateTitle(), {}, QMargins(kTextMargin, 0, kTextMargin, 0), parent)
    , m_currentVersion(std::move(currentVersion))
    , m_requiredVersion(std::move(requiredVersion))
{
    setObjectName(QString::fromLatin1(kTypeName));

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, kGapAboveText, 0, 0);
    column->setSpacing(0);

    // Reads the members, because the parameters were moved from in the initialiser list.
    auto* text = new QLabel(messageText(m_currentVersion, m_requiredVersion), body);
    text->setObjectName(QStringLiteral("message"));
    // Wrapping makes the label's height depend on its width, which sizeHint() below takes into
    // account.
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, MainColors::ultraLight);
    text->setPalette(palette);
    column->addWidget(text);
    column->addSpacing(kGapAboveButtons);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(kButtonGap);
    const bool developer = Util::isDeveloper();
    const auto close = [this] { closeRouteOf(this, false); };
    // Both branches yield a GradientElevatedButton pointer: the developer's fills its half of the
    // row, the other keeps its own width.
    m_close = developer ? new RowFillingButton<GradientElevatedButton>(
                  QStringLiteral("Close Sonorell"), QStringLiteral("Close Sonorell"), close, false, body)
                        : new GradientElevatedButton(QStringLiteral("Close Sonorell"),
                            QStringLiteral("Close Sonorell"), close, false, body);
    if (developer) {
        // The secondary action's label is a size smaller than the primary one's.
        QFont font = TextButtonBase::labelFont();
        font.setPixelSize(kContinueFontSize);
        RoundTextButton::Options options;
        options.textStyle = TextStyle { font, MainColors::ultraLight };
        m_continue = new RowFillingButton<RoundTextButton>(
            QStringLiteral("Continue"), QStringLiteral("Continue"), [this] { closeRouteOf(this, true); },
            std::move(options), body);
        // Equal stretch factors share the row: 410 wide less the gap of 10 gives each button 200.
        buttons->addWidget(m_continue, 1);
        buttons->addWidget(m_close, 1);
    } else {
        // Equal stretches on both sides keep the single button centred.
        buttons->addStretch(1);
        buttons->addWidget(m_close);
        buttons->addStretch(1);
    }
    column->addLayout(buttons);
    addChild(body);
}

QCoro::Task<bool> SRVersionCheckScreen::ask(QWidget* context, QString currentVersion, QString requiredVersion)
{
    auto* screen = new SRVersionCheckScreen(std::move(currentVersion), std::move(requiredVersion));
    // A null context falls back to the active window, which is itself null when no window of the
    // application has the focus.
    if (context == nullptr) {
        context = QApplication::activeWindow();
    }
    // With no window to stand over, the dialog gets one of its own rather than going unseen.
    std::unique_ptr<QWidget> ownWindow;
    if (context == nullptr) {
        // The window is owned by the coroutine frame, so it outlasts the wait below and is
        // destroyed when the coroutine ends.
        ownWindow = std::make_unique<QWidget>();
        ownWindow->resize(kOwnWindowSize);
        ownWindow->show();
        context = ownWindow.get();
    }
    // Only its buttons close it.
    std::optional<QVariant> answer = co_await open(context, screen, false);
    // A route closed without a value counts as false, the same as "Close Sonorell".
    co_return answer.has_value() && answer->toBool();
}

QString SRVersionCheckScreen::messageText(const QString& currentVersion, const QString& requiredVersion)
{
    return QStringLiteral("Your current Sonorell version is ") + currentVersion
        + QStringLiteral(".\nFor the best experience and latest features, please update to version ")
        + requiredVersion + QStringLiteral(" or newer. Thank you!");
}

QSize SRVersionCheckScreen::sizeHint() const
{
    // Unlike the other pop-up dialogs it keeps its inset from the window's sides.
    const QSize full = PopupDialogLayout::sizeHint();
    // A full width of 480 becomes 480 - 2 * 40 = 400, and one under 80 becomes 0. The height is
    // asked for again at the new width, since the narrower message may wrap onto more lines.
    const int width = std::max(0, full.width() - 2 * kSideInset);
    return { width, layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : full.height() };
}

} // namespace sonorell
