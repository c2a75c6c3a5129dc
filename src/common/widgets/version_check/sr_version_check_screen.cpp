#include "common/widgets/version_check/sr_version_check_screen.h"

#include "common/constants/main_colors.h"
#include "common/utils/util.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/painting/blur.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace sonorell {

namespace {

constexpr int kTitleSize = 20;
constexpr int kTextMargin = 24;
constexpr int kGapAboveText = 20;
constexpr int kGapAboveButtons = 40;
constexpr int kGapBelowButtons = 10;
constexpr int kButtonGap = 10;
constexpr int kPanelRadius = 20;
constexpr int kContinueFontSize = 16;

QString colorText(const QColor& color)
{
    return color.name(QColor::HexArgb);
}

} // namespace

SRVersionCheckScreen::SRVersionCheckScreen(QString currentVersion, QString requiredVersion, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint)
    , m_currentVersion(std::move(currentVersion))
    , m_requiredVersion(std::move(requiredVersion))
{
    setObjectName(QString::fromLatin1(kTypeName));
    setModal(true);
    setAttribute(Qt::WA_TranslucentBackground);
    takeBackdrop();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kSideInset, 0, kSideInset, 0);
    outer->addStretch(1);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setStyleSheet(QStringLiteral("QFrame#panel { background: %1; border-radius: %2px; }")
                             .arg(colorText(MainColors::dark))
                             .arg(kPanelRadius));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, kTextMargin, 0, kGapBelowButtons);
    column->setSpacing(0);

    auto* title = new QLabel(QStringLiteral("Update required"), panel);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: #ffffff; font-size: %1px;").arg(kTitleSize));
    column->addWidget(title);
    column->addSpacing(kGapAboveText);

    auto* text = new QLabel(messageText(m_currentVersion, m_requiredVersion), panel);
    text->setObjectName(QStringLiteral("message"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(colorText(MainColors::ultraLight)));
    text->setContentsMargins(kTextMargin, 0, kTextMargin, 0);
    column->addWidget(text);
    column->addSpacing(kGapAboveButtons);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->setContentsMargins(kTextMargin, 0, kTextMargin, 0);
    buttons->setSpacing(kButtonGap);
    m_close = new GradientElevatedButton(
        QStringLiteral("Close Sonorell"), QStringLiteral("Close Sonorell"),
        [this] { done(QDialog::Rejected); }, false, panel);
    if (Util::isDeveloper()) {
        // The secondary action's label is a size smaller than the primary one's.
        QFont font = TextButtonBase::labelFont();
        font.setPixelSize(kContinueFontSize);
        RoundTextButton::Options options;
        options.textStyle = TextStyle { font, MainColors::ultraLight };
        m_continue = new RoundTextButton(
            QStringLiteral("Continue"), QStringLiteral("Continue"), [this] { done(QDialog::Accepted); },
            std::move(options), panel);
        buttons->addWidget(m_continue, 1);
        buttons->addWidget(m_close, 1);
    } else {
        buttons->addStretch(1);
        buttons->addWidget(m_close);
        buttons->addStretch(1);
    }
    column->addLayout(buttons);

    outer->addWidget(panel);
    outer->addStretch(1);

    if (parent != nullptr) {
        setGeometry(parent->window()->geometry());
    }
}

QString SRVersionCheckScreen::messageText(const QString& currentVersion, const QString& requiredVersion)
{
    return QStringLiteral("Your current Sonorell version is ") + currentVersion
        + QStringLiteral(".\nFor the best experience and latest features, please update to version ")
        + requiredVersion + QStringLiteral(" or newer. Thank you!");
}

void SRVersionCheckScreen::takeBackdrop()
{
    QWidget* owner = parentWidget();
    if (owner == nullptr) {
        return;
    }
    QWidget* window = owner->window();
    m_backdrop = window->grab().toImage();
    blurImage(m_backdrop, blurSigma(kBackdropBlur) * m_backdrop.devicePixelRatio());
}

void SRVersionCheckScreen::paintEvent(QPaintEvent* /*event*/)
{
    if (m_backdrop.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(rect(), m_backdrop);
}

void SRVersionCheckScreen::keyPressEvent(QKeyEvent* event)
{
    // Only its buttons close it.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace sonorell
