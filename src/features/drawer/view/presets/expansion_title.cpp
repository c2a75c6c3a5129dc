/*
 * Shows one collapsible group, whose header arrow opens and closes the preset rows below it.
 * m_isExpanded holds the state aimed for, while m_controller holds how far the animation has come;
 * the body's height and the arrow's angle are both computed from the latter. Each tick calls
 * rebuild(), which clips the body anew and repaints the arrow. New view models pass through
 * syncRows(), which reuses rows by key before the group is measured again.
 */
#include "features/drawer/view/presets/expansion_title.h"

#include "common/constants/main_colors.h"
#include "common/widgets/buttons/my_icon_button.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/theme/app_theme.h"
#include "features/drawer/view/presets/expansion_subtitle.h"
#include "utils/animation/curves.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace sonorell {

namespace {

constexpr int kArrowIconSize = 24;

// The downward chevron, turned by the group's animation.
class TurningArrow : public QWidget {
public:
    // The widget stores no angle. It asks the callback at each paint, so turning it takes only a
    // repaint.
    TurningArrow(std::function<double()> turns, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_turns(std::move(turns))
    {
        setFixedSize(kArrowIconSize, kArrowIconSize);
    }

    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The origin moves to the centre so that the glyph turns about its middle; its rectangle
        // then runs from -12 to 12 both ways.
        painter.translate(width() / 2.0, height() / 2.0);
        // Turns become degrees: -0.25 gives -90, which points the downward chevron to the right,
        // and 0 leaves it pointing down.
        painter.rotate(m_turns() * 360.0);
        AppIcons::paintGlyph(painter, QRectF(-width() / 2.0, -height() / 2.0, width(), height()),
            QStringLiteral("expand_more"), MainColors::light1);
    }

private:
    std::function<double()> m_turns;
};

// Shows the top `factor` of its one child, which keeps its full height.
class ClipBody : public QWidget {
public:
    ClipBody(QWidget* content, std::function<double()> factor, QWidget* parent)
        : QWidget(parent)
        , m_content(content)
        , m_factor(std::move(factor))
    {
        m_content->setParent(this);
        // Rows change their height (the rename error comes and goes); the clip follows.
        m_content->installEventFilter(this);
    }

    // Only the clip shrinks, never the content. With a full height of 120 and a factor of 0.5 the
    // clip is 60 high, and the lower half of the rows is cut off.
    void relayout()
    {
        const int full = m_content->sizeHint().height();
        setFixedHeight(static_cast<int>(std::round(full * m_factor())));
        m_content->setGeometry(0, 0, width(), full);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_content && event->type() == QEvent::LayoutRequest) {
            relayout();
        }
        // The event is only observed; the content still has to receive it to lay out its rows.
        return QWidget::eventFilter(watched, event);
    }

    void resizeEvent(QResizeEvent* /*event*/) override
    {
        // The content is in no layout of this widget, so a new width has to be handed on by hand.
        m_content->setGeometry(0, 0, width(), m_content->sizeHint().height());
    }

private:
    QWidget* m_content;
    std::function<double()> m_factor;
};

QWidget* endPlaceholder(QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setFixedWidth(ExpansionTitle::kEndPlaceholder);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

} // namespace

ExpansionTitle::ExpansionTitle(
    const StateHolder<PresetStates>& presets, ExpansionListItemViewModel viewModel, QWidget* parent)
    : QWidget(parent)
    , m_presets(presets)
    , m_viewModel(std::move(viewModel))
    , m_isExpanded(m_viewModel.isExpanded)
    , m_controller(kExpandDuration)
{
    setObjectName(m_viewModel.key);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(0);
    m_title = new QLabel(m_viewModel.title, header);
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(16);
    font.setWeight(QFont::Medium);
    m_title->setFont(font);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(MainColors::ultraLight.name()));
    // Mirrors the arrow's width on the left. Both sides then take 28 + 30 pixels and the title
    // stays centred.
    auto* balance = new QWidget(header);
    balance->setFixedSize(kArrowSize, kArrowSize);
    balance->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_arrow = new MyIconButton(
        QStringLiteral("menu_presets_category_arrow"), new TurningArrow([this] { return iconTurns(); }),
        [this] { setExpanded(); }, header);
    m_arrow->setFixedSize(kArrowSize, kArrowSize);
    row->addWidget(endPlaceholder(header));
    row->addWidget(balance);
    row->addWidget(m_title, 1);
    row->addWidget(m_arrow);
    row->addWidget(endPlaceholder(header));
    column->addWidget(header);

    m_rowsHost = new QWidget();
    auto* rows = new QVBoxLayout(m_rowsHost);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    m_body = new ClipBody(
        m_rowsHost, [this] { return heightFactor(); }, this);
    column->addWidget(m_body);

    if (m_isExpanded) {
        // Shown open from the start, without running.
        m_controller.setValue(1);
    }
    m_controller.onTick = [this] { rebuild(); };
    m_controller.onStatus = [this](AnimationStatus status) {
        // The closed body goes once the backward run has ended, while the group is still shown.
        if (status == AnimationStatus::dismissed && isVisible()) {
            rebuild();
        }
    };
    // The rows must exist before rebuild() measures them.
    syncRows();
    rebuild();
}

// Both conditions are needed. While closing, m_isExpanded is already false but the body must stay
// until the run ends; when opening, the animation is still at its start but the body must already
// show.
bool ExpansionTitle::isClosed() const
{
    return !m_isExpanded && m_controller.status() == AnimationStatus::dismissed;
}

double ExpansionTitle::heightFactor() const
{
    return Curves::easeIn().valueForProgress(m_controller.value());
}

// At progress 0 this gives -0.25 turns and at 1 it gives 0. It uses the same curve as
// heightFactor(), so arrow and body move in step: at an eased 0.5 the arrow is at -0.125 turns, or
// -45 degrees, and the body half open.
double ExpansionTitle::iconTurns() const
{
    return -0.25 + 0.25 * Curves::easeIn().valueForProgress(m_controller.value());
}

void ExpansionTitle::setViewModel(ExpansionListItemViewModel viewModel)
{
    // Compared with the previous view model, not with m_isExpanded, so a group opened by hand
    // stays open when another view model with isExpanded false arrives. It must be read before the
    // old view model is overwritten.
    const bool expandedChanged = viewModel.isExpanded != m_viewModel.isExpanded;
    m_viewModel = std::move(viewModel);
    setObjectName(m_viewModel.key);
    m_title->setText(m_viewModel.title);
    syncRows();
    if (expandedChanged) {
        m_isExpanded = m_viewModel.isExpanded;
        controllExpandAnimation();
    }
    rebuild();
}

// The rows go first, because their heights can change with the holder's state and rebuild()
// measures them.
void ExpansionTitle::refresh()
{
    for (ExpansionSubtitle* row : m_rows) {
        row->refresh();
    }
    rebuild();
}

void ExpansionTitle::setExpanded()
{
    m_isExpanded = !m_isExpanded;
    // On opening, this makes the body visible before the animation's first tick.
    rebuild();
    controllExpandAnimation();
}

void ExpansionTitle::controllExpandAnimation()
{
    if (m_isExpanded) {
        m_controller.forward();
    } else {
        m_controller.reverse();
    }
}

// Matches rows to items by key, so a kept row retains its widget and its state. Matched rows leave
// m_rows, which at the end holds only those without an item. With rows A and B and items B and C,
// B is updated, C is created and A is deleted.
void ExpansionTitle::syncRows()
{
    auto* layout = static_cast<QVBoxLayout*>(m_rowsHost->layout());
    std::vector<ExpansionSubtitle*> kept;
    for (const SubExpansionListItemViewModel& item : m_viewModel.items) {
        const auto found = std::find_if(m_rows.begin(), m_rows.end(),
            [&](ExpansionSubtitle* row) { return row->viewModel().key == item.key; });
        ExpansionSubtitle* row = nullptr;
        if (found != m_rows.end()) {
            row = *found;
            m_rows.erase(found);
            row->setViewModel(item);
        } else {
            row = new ExpansionSubtitle(m_presets, item, m_rowsHost);
        }
        kept.push_back(row);
    }
    for (ExpansionSubtitle* gone : m_rows) {
        layout->removeWidget(gone);
        delete gone;
    }
    m_rows = std::move(kept);
    // Laid out again in the new order.
    for (ExpansionSubtitle* row : m_rows) {
        // Rows created just now are not in the layout yet; removeWidget() does nothing for them.
        layout->removeWidget(row);
    }
    for (ExpansionSubtitle* row : m_rows) {
        layout->addWidget(row);
    }
}

void ExpansionTitle::rebuild()
{
    const bool closed = isClosed();
    m_body->setVisible(!closed);
    // A closed body is hidden and needs no measuring; the rebuild on opening catches up.
    if (!closed) {
        m_rowsHost->adjustSize();
        static_cast<ClipBody*>(m_body)->relayout();
    }
    m_arrow->update();
    // The turning arrow sits inside the button and reads its angle only when painted, so the
    // button's descendants are asked to repaint as well.
    for (QWidget* child : m_arrow->findChildren<QWidget*>()) {
        child->update();
    }
    // Tells the surrounding layout that this group's height may have changed, so the groups below
    // can move along.
    updateGeometry();
}

} // namespace sonorell
