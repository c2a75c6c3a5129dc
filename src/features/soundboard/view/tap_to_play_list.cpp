/*
 * Provides a tappable row and a searchable list frame for it. Text typed in the search field is
 * stored and starts a numbered fetch, and the rows are shown straight away as long as nothing has
 * been fetched.
 */
#include "features/soundboard/view/tap_to_play_list.h"

#include "common/constants/main_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace sonorell {

TapToPlayRow::TapToPlayRow(
    const QString& code, const QString& name, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_onTap(std::move(onTap))
{
    setObjectName(code);
    setCursor(Qt::PointingHandCursor);
    m_layout->setContentsMargins(20, 4, 20, 4);
    m_layout->setSpacing(12);
    m_icon = new GlyphButton(QStringLiteral("play_circle_outline"), MainColors::light1, 24, this);
    // Lets clicks on the icon through to the row, which would otherwise miss them.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_name = CatalogWidgets::label(name, 14, QFont::Normal, MainColors::light3, this);
    m_layout->addWidget(m_icon);
    m_layout->addWidget(m_name, 1);
}

void TapToPlayRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the row before releasing cancels the tap. The callback must not be empty, as
    // calling an empty std::function throws.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        m_onTap();
    }
}

// Starts no fetch itself.
TapToPlayList::TapToPlayList(std::shared_ptr<const SectorButtonContext> context, const QString& objectName,
    QSize minimum, const QString& title, const std::function<QWidget*(QWidget* parent)>& aboveList,
    QWidget* parent)
    : QWidget(parent)
    , m_context(std::move(context))
    , m_area(new QVBoxLayout())
{
    QVBoxLayout* column = CatalogWidgets::dialogFrame(this, objectName, minimum, 0);
    column->addSpacing(16);
    column->addWidget(CatalogWidgets::label(title, 20, QFont::Bold, MainColors::ultraLight, this));
    column->addSpacing(20);
    column->addWidget(
        CatalogWidgets::searchField([this](const QString& text) { setSearchText(text); }, this));
    column->addSpacing(12);
    // The extra widget is optional, and its spacing is added only with it.
    if (aboveList) {
        column->addWidget(aboveList(this));
        column->addSpacing(12);
    }
    m_area.layout()->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_area.layout(), 1);
}

void TapToPlayList::setSearchText(const QString& text)
{
    // Stored first, so that the fetch started next can read the new text.
    m_searchText = text;
    refetch();
}

void TapToPlayList::refetch()
{
    // Each fetch gets a new number, so of two quick searches numbered 4 and 5, the answer to 4 can
    // be recognised as outdated.
    ++m_generation;
    fetch(m_generation);
    // Tested after fetch(), so a fetch that sets the flag before returning does not cause a second
    // display here.
    if (!m_fetched) {
        showRows();
    }
}

QVBoxLayout* TapToPlayList::newRowsColumn()
{
    // The host widget has no parent, so the caller must take it over through the layout's
    // parentWidget(). Rows touch each other; their own 4 pixel margins leave 8 between contents.
    auto* column = new QVBoxLayout(new QWidget());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

} // namespace sonorell
