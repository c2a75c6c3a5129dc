#include "common/widgets/dev_content_text_area.h"

#include "common/widgets/indicators/app_scroll_behavior.h"
#include "common/services/download/sri_content_update_info.h"
#include "common/utils/util.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/theme/app_theme.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace sonorell {

namespace {

constexpr int kFieldInset = 8;
constexpr double kFieldRadius = 6;

QFont fieldFont()
{
    QFont font(QStringLiteral("Consolas"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

DevContentTextArea::DevContentTextArea(std::shared_ptr<SRIContentUpdateInfo> info, QWidget* parent)
    : QWidget(parent)
    , m_info(std::move(info))
{
    setObjectName(QStringLiteral("dev_content_text_area"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (!Util::isDeveloper() || !m_info) {
        hide();
        return;
    }
    auto* caption = new QLabel(QStringLiteral("Dev: update info"));
    QFont captionFont(QString::fromLatin1(AppTheme::kFontFamily));
    captionFont.setPixelSize(12);
    caption->setFont(captionFont);
    QPalette captionPalette = caption->palette();
    captionPalette.setColor(QPalette::WindowText, withAlpha(Qt::white, 0.7));
    caption->setPalette(captionPalette);
    layout->addWidget(caption);
    layout->addSpacing(12);

    m_field = new QPlainTextEdit;
    m_field->setObjectName(QStringLiteral("dev_content_text_field"));
    m_field->setReadOnly(true);
    m_field->setFont(fieldFont());
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_field->setStyleSheet(AppScrollBehavior::thinScrollBarStyle());
    m_field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_field->viewport()->setAutoFillBackground(false);
    m_field->setAutoFillBackground(false);
    QPalette fieldPalette = m_field->palette();
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    fieldPalette.setColor(QPalette::Text, Qt::white);
    m_field->setPalette(fieldPalette);
    m_field->setContentsMargins(kFieldInset, kFieldInset, kFieldInset, kFieldInset);
    m_field->document()->setDocumentMargin(kFieldInset);
    const int lineHeight = QFontMetrics(m_field->font()).lineSpacing();
    const int frame = 2 * kFieldInset;
    m_field->setMinimumHeight(std::max(kMinHeight, kMinLines * lineHeight + frame));
    m_field->setMaximumHeight(std::max(kMinHeight, kMaxLines * lineHeight + frame));
    layout->addWidget(m_field);
    layout->addSpacing(8);

    m_clear = new RoundTextButtonV2({}, QStringLiteral("Clear"), [info = m_info] { info->clear(); });
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_clear);
    row->addStretch(1);
    layout->addLayout(row);

    connect(m_info.get(), &SRIContentUpdateInfo::textChanged, this, &DevContentTextArea::follow);
    follow();
}

void DevContentTextArea::follow()
{
    m_field->setPlainText(m_info->text());
    QTextCursor cursor = m_field->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_field->setTextCursor(cursor);
    m_field->ensureCursorVisible();
}

void DevContentTextArea::paintEvent(QPaintEvent*)
{
    if (m_field == nullptr) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(m_field->geometry()), kFieldRadius, kFieldRadius);
    painter.fillPath(box, withAlpha(Qt::black, 0.12));
}

} // namespace sonorell
