/*
 * Draws the scene rows and turns the mouse events they receive into taps and reorderings. A
 * SceneRow handles no gesture itself: it passes its left press, its moves and its release to the
 * SceneListView in global coordinates, and says whether the press may become a drag. The list
 * keeps the one gesture in progress, draws the drop line while it lasts, and at the release emits
 * tapped or moved. It reorders nothing itself, so the order shown changes only when setRows is
 * called with new rows.
 */
#include "features/soundboard/view/scene_list/scene_list_view.h"

#include "common/constants/main_colors.h"
#include "common/widgets/buttons/my_icon_button.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/indicators/elided_label.h"
#include "common/widgets/theme/app_theme.h"
#include "features/soundboard/view/catalog_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace sonorell {

namespace {

constexpr int kIconSize = 24;
constexpr int kIconBox = 28;
constexpr int kIconGap = 5;

// What an empty list says, on the dialog's dark ground whatever the list's own ground: under a
// see-through list it would stand on the blurred board, apart from the dialog. It lies right under
// the header, so the ground reads as the header's panel reaching down around it.
class EmptyNote : public QLabel {
public:
    explicit EmptyNote(QWidget* parent)
        : QLabel(parent)
    {
        setFont(CatalogWidgets::font(14));
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, MainColors::light3);
        setPalette(colours);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The temporary painter ends with this statement, before QLabel opens its own on the same
        // widget; the ground must come first or it would cover the text.
        QPainter(this).fillRect(rect(), MainColors::dark);
        QLabel::paintEvent(event);
    }
};

MyIconButton* rowAction(const char* key, const QString& image, std::function<void()> action, QWidget* parent)
{
    auto* icon = IconView::image(image, MainColors::light2, QSize(kIconSize, kIconSize));
    auto* button = new MyIconButton(QString::fromLatin1(key), icon, std::move(action), parent);
    button->setFixedSize(kIconBox, kIconBox);
    return button;
}

} // namespace

SceneRow::SceneRow(SceneConfigRef scene, bool selected, bool editable, const SceneDetailsSources* details,
    const Actions& actions, SceneListView* list)
    : QWidget(list)
    , m_scene(std::move(scene))
    , m_selected(selected)
    , m_list(list)
{
    setObjectName(QStringLiteral("scene_row"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(12, 6, 6, 6);
    outer->setSpacing(kIconGap);
    auto* column = new QVBoxLayout();
    column->setSpacing(4);
    auto* nameRow = new QHBoxLayout();
    nameRow->setSpacing(kIconGap);
    auto* name = new ElidedLabel(m_scene->name(), this);
    name->setObjectName(QStringLiteral("scene_name"));
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(12);
    name->setFont(font);
    name->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(MainColors::light3.name()));
    nameRow->addWidget(name);
    if (selected && editable) {
        nameRow->addWidget(rowAction(
            kEditButtonKey, QStringLiteral(":/assets/images/icon_edit_circle.png"), actions.rename, this));
        nameRow->addWidget(rowAction(kOverwriteButtonKey, QStringLiteral(":/assets/images/icon_save_as.png"),
            actions.overwrite, this));
        nameRow->addWidget(rowAction(kDeleteButtonKey,
            QStringLiteral(":/assets/images/icon_cancel_circle.png"), actions.remove, this));
    }
    nameRow->addStretch(1);
    column->addLayout(nameRow);
    if (details) {
        // Without details m_details stays null, so callers of details() have to check it.
        m_details = new SceneDetailsView(m_scene, *details, this);
        column->addWidget(m_details);
    }
    // The stretch gives the column all spare width, which keeps the handle at the right end.
    outer->addLayout(column, 1);
    m_handle = IconView::glyph(QStringLiteral("drag_handle"), MainColors::light2, kIconSize, this);
    m_handle->setObjectName(QString::fromLatin1(kHandleKey));
    // The row takes the handle's presses: the handle only marks where a drag may start.
    m_handle->setAttribute(Qt::WA_TransparentForMouseEvents);
    outer->addWidget(m_handle, 0, Qt::AlignVCenter);
}

void SceneRow::paintEvent(QPaintEvent* /*event*/)
{
    if (!m_selected) {
        return;
    }
    QPainter painter(this);
    QLinearGradient gradient(0, 0, width(), 0);
    QColor white(Qt::white);
    white.setAlphaF(0.2);
    gradient.setColorAt(0, white);
    gradient.setColorAt(1, Qt::transparent);
    painter.fillRect(rect(), gradient);
}

void SceneRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_list) {
        return;
    }
    // The handle is a child of the row, so its geometry and the event's position share the row's
    // coordinates.
    const bool onHandle = m_handle->geometry().contains(event->position().toPoint());
    // An unselected row still reports a press beside its handle, but with mayDrag false, so it can
    // only end as a tap.
    m_list->rowPressed(this, event->globalPosition().toPoint(), onHandle || m_selected);
}

void SceneRow::mouseMoveEvent(QMouseEvent* event)
{
    // Qt keeps sending moves to the row that took the press, even with the pointer over another
    // row, hence the global position, which the list maps into itself.
    if (m_list) {
        m_list->rowMoved(event->globalPosition().toPoint());
    }
}

void SceneRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_list) {
        m_list->rowReleased(event->globalPosition().toPoint());
    }
}

SceneListView::SceneListView(QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
    , m_empty(new EmptyNote(this))
{
    setObjectName(QStringLiteral("scene_list_view"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Below the rows, which go in before it; shown only in their place.
    m_empty->setObjectName(QStringLiteral("scene_list_empty"));
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(20, 16, 20, 16);
    m_empty->hide();
    m_column->addWidget(m_empty);
    // The stretch takes the spare height, so rows gather at the top instead of spreading out.
    m_column->addStretch(1);
}

void SceneListView::setEmptyText(const QString& text)
{
    m_empty->setText(text);
    // The text alone decides: rows are not looked at here, so a caller that shows rows passes an
    // empty text.
    m_empty->setVisible(!text.isEmpty());
}

// Takes the place of all rows and drops any gesture in progress, whose index would refer to the
// old order. The old rows are deleted, so none of them may be passed in again.
void SceneListView::setRows(const std::vector<SceneRow*>& rows)
{
    for (SceneRow* old : m_rows) {
        m_column->removeWidget(old);
        old->hide();
        // A slot of tapped or moved may call setRows while the old row is still inside its own
        // release handler; deferred deletion lets that handler return first.
        old->deleteLater();
    }
    m_rows = rows;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        // Rows take the places from 0 on, pushing the note and the stretch behind them: with three
        // rows the note is item 3.
        m_column->insertWidget(static_cast<int>(i), m_rows.at(i));
        m_rows.at(i)->show();
    }
    m_pressedIndex.reset();
    m_dragging = false;
    m_target.reset();
    update();
}

void SceneListView::rowPressed(SceneRow* row, QPoint globalPosition, bool mayDrag)
{
    const auto found = std::find(m_rows.begin(), m_rows.end(), row);
    if (found == m_rows.end()) {
        return;
    }
    m_pressedIndex = static_cast<int>(found - m_rows.begin());
    m_mayDrag = mayDrag;
    m_dragging = false;
    m_pressPosition = globalPosition;
}

void SceneListView::rowMoved(QPoint globalPosition)
{
    // No pressed index means the press was not a left one on a listed row, or setRows has since
    // cleared it.
    if (!m_pressedIndex || !m_mayDrag) {
        return;
    }
    // Sideways and downward travel add up: (3, 2) gives 5 and is still a tap, (4, 2) gives 6 and
    // starts the drag. Once started, moving back does not end it.
    if (!m_dragging && (globalPosition - m_pressPosition).manhattanLength() >= kDragThreshold) {
        m_dragging = true;
    }
    if (m_dragging) {
        m_target = targetIndexAt(mapFromGlobal(globalPosition).y());
        update();
    }
}

void SceneListView::rowReleased(QPoint globalPosition)
{
    if (!m_pressedIndex) {
        return;
    }
    // The gesture is copied and cleared before any signal goes out, so a slot that replaces the
    // rows finds no press pending.
    const int pressed = *m_pressedIndex;
    const bool dragged = m_dragging;
    m_pressedIndex.reset();
    m_dragging = false;
    m_target.reset();
    update();
    if (!dragged) {
        Q_EMIT tapped(pressed);
        return;
    }
    const int target = targetIndexAt(mapFromGlobal(globalPosition).y());
    // Dropped where it was.
    if (target == pressed || target == pressed + 1) {
        return;
    }
    Q_EMIT moved(pressed, target);
}

// Counts the rows whose middle lies above y, giving 0 up to the number of rows. With three rows 40
// high the middles are at 19, 59 and 99, so y = 70 gives 2, the gap before the last row.
int SceneListView::targetIndexAt(int y) const
{
    int index = 0;
    for (const SceneRow* row : m_rows) {
        if (y > row->geometry().center().y()) {
            ++index;
        }
    }
    return index;
}

void SceneListView::paintEvent(QPaintEvent* /*event*/)
{
    if (!m_dragging || !m_target || m_rows.empty()) {
        return;
    }
    const int index = *m_target;
    // A target equal to the row count has no row to stand before, so the line goes to the last
    // row's bottom edge.
    const int y = index < static_cast<int>(m_rows.size())
        ? m_rows.at(static_cast<std::size_t>(index))->geometry().top()
        : m_rows.back()->geometry().bottom();
    QPainter painter(this);
    painter.fillRect(QRect(0, y - 1, width(), 2), MainColors::light3);
}

} // namespace sonorell
