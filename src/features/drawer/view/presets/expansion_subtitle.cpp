/*
 * Draws one preset row that switches between a painted name and a rename field. The view model,
 * the editing flag, the field's text and the preset holder's state together decide how the row
 * looks, and rebuild() derives all of it from them. Typing, taps, Enter and holder changes
 * therefore end in rebuild(). A submitted name goes out through onRename, while the row's own
 * title changes only when setViewModel() brings a new one.
 */
#include "features/drawer/view/presets/expansion_subtitle.h"

#include "common/constants/main_colors.h"
#include "common/widgets/buttons/my_icon_button.h"
#include "common/widgets/dialogs/name_field.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/theme/app_theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace sonorell {

namespace {

constexpr int kIconSize = 20;

QFont rowFont(int pixelSize)
{
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(pixelSize);
    return font;
}

// The key tells whether the button is showing: "menu_presets_edit_button_" gives
// "menu_presets_edit_button_visible_key" or "menu_presets_edit_button_invisible_key".
QString keyOf(const char* button, bool shown)
{
    return QString::fromLatin1(button) + (shown ? QStringLiteral("visible") : QStringLiteral("invisible"))
        + QStringLiteral("_key");
}

// The preset's name on one line, cut with an ellipsis and centred; a tap selects the preset.
class TitleText : public QWidget {
public:
    TitleText(std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("menu_presets_preset_title"));
        setFont(rowFont(14));
        setCursor(Qt::PointingHandCursor);
        // Together with the zero width in sizeHint(), this keeps a long name from widening the
        // row; the text is cut to whatever width the layout gives.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    // Takes the text and colour to paint and does not make the widget visible; rebuild() does that
    // with setVisible(). The tooltip carries the full name, since the painted one may be cut.
    void show(const QString& text, const QColor& color)
    {
        m_text = text;
        m_color = color;
        setToolTip(text);
        update();
    }

    QSize sizeHint() const override { return { 0, QFontMetrics(font()).height() + 8 }; }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setPen(m_color);
        painter.drawText(rect(), Qt::AlignCenter, fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The release must land inside the widget, so a press dragged off the name selects
        // nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) {
            m_onTap();
        }
    }

private:
    std::function<void()> m_onTap;
    QString m_text;
    QColor m_color;
};

// Space of a button's size that takes no taps.
QWidget* placeholder(QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setFixedSize(ExpansionSubtitle::kButtonSize, ExpansionSubtitle::kButtonSize);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

} // namespace

// The initialisers depend on the members' declaration order: isShowEditIcon() reads m_viewModel,
// and m_fade reads m_fadingIn. A row that is already highlighted when built starts at 1, with its
// buttons fully shown and no fade run.
ExpansionSubtitle::ExpansionSubtitle(
    const StateHolder<PresetStates>& presets, SubExpansionListItemViewModel viewModel, QWidget* parent)
    : QWidget(parent)
    , m_presets(presets)
    , m_viewModel(std::move(viewModel))
    , m_fadingIn(isShowEditIcon())
    , m_fade(kFadeDuration, m_fadingIn ? 1 : 0)
    , m_content(new QWidget(this))
{
    setObjectName(m_viewModel.key);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_content);

    auto* row = new QHBoxLayout(m_content);
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(4);
    const auto iconButton = [this](QWidget* icon, std::function<void()> action) {
        auto* button = new MyIconButton({}, icon, std::move(action), m_content);
        button->setFixedSize(kButtonSize, kButtonSize);
        return button;
    };
    m_editIcon = IconView::image(QStringLiteral(":/assets/images/icon_edit_circle.png"), MainColors::light1,
        QSize(kIconSize, kIconSize));
    // The button actions look into m_viewModel when tapped, so callbacks from a later
    // setViewModel() take effect without new wiring.
    m_edit = iconButton(m_editIcon, [this] { editTapped(); });
    m_reveal
        = iconButton(IconView::glyph(QStringLiteral("north_east"), MainColors::light1, kIconSize), [this] {
              if (m_viewModel.onReveal) {
                  m_viewModel.onReveal();
              }
          });
    m_delete = iconButton(IconView::image(QStringLiteral(":/assets/images/icon_cancel_circle.png"),
                              MainColors::light1, QSize(kIconSize, kIconSize)),
        [this] {
            if (m_viewModel.onDelete) {
                m_viewModel.onDelete();
            }
        });
    m_reveal->setObjectName(QStringLiteral("share_button_") + m_viewModel.title);

    auto* name = new QWidget(m_content);
    auto* nameColumn = new QVBoxLayout(name);
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->setSpacing(0);
    m_title = new TitleText(
        [this] {
            if (m_viewModel.onSelect) {
                m_viewModel.onSelect();
            }
        },
        name);
    m_field = new NameField(QStringLiteral("menu_presets_rename_textfield_key"),
        { .hint = QString::fromLatin1(kHint),
            .hintFont = rowFont(14),
            .hintColor = MainColors::ultraLight,
            .centred = true,
            .underline = NameField::Style::Underline::whileFocused,
            .verticalPadding = 4 },
        name);
    m_field->setFont(rowFont(14));
    // Set before textChanged is connected, because rebuild() uses the error label, which is
    // created only below.
    m_field->setText(m_viewModel.title);
    m_error = new QLabel(QString::fromLatin1(kNameInUse), name);
    m_error->setObjectName(QStringLiteral("menu_presets_rename_error"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setFont(rowFont(12));
    m_error->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(AppTheme::instance().error.name()));
    nameColumn->addWidget(m_title);
    nameColumn->addWidget(m_field);
    nameColumn->addWidget(m_error);

    // Balances the row: placeholder and edit button on the left, reveal and delete on the right,
    // two slots of 30 pixels each, so the name stays centred.
    row->addWidget(placeholder(m_content));
    row->addWidget(m_edit);
    row->addWidget(name, 1);
    row->addWidget(m_reveal);
    row->addWidget(m_delete);

    // Every change of the text rebuilds the row, so the error follows the typing.
    connect(m_field, &QLineEdit::textChanged, this, [this] { rebuild(); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { enterPressed(); });
    m_fade.onTick = [this] { applyFade(); };
    rebuild();
}

QString ExpansionSubtitle::fieldText() const
{
    return m_field->text();
}

// The row's own title is let through first, since the loaded list normally contains it and would
// otherwise report a clash with itself. With the title "Rain", the text "Rain" is free, while
// "Storm" is taken if a loaded preset bears exactly that name. Without a loaded list nothing
// counts as taken.
bool ExpansionSubtitle::isNameInUse() const
{
    const QString text = m_field->text();
    if (text == m_viewModel.title) {
        return false;
    }
    const PresetLoadedState* loaded = loadedStateOf(m_presets.state());
    if (loaded == nullptr || !loaded->presets) {
        return false;
    }
    return std::any_of(loaded->presets->begin(), loaded->presets->end(),
        [&](const Preset& preset) { return preset.data().defaultDisplayName() == text; });
}

void ExpansionSubtitle::setViewModel(SubExpansionListItemViewModel viewModel)
{
    m_viewModel = std::move(viewModel);
    if (!m_viewModel.isSelected) {
        // isEditing() is already false for an unselected row; clearing the flag also keeps the
        // field from reopening when the row is selected again.
        m_editing = false;
    }
    m_reveal->setObjectName(QStringLiteral("share_button_") + m_viewModel.title);
    // Setting a differing text already triggers a rebuild through textChanged. Equal text is left
    // alone, as setText() would move the cursor and clear the undo history.
    if (m_field->text() != m_viewModel.title) {
        m_field->setText(m_viewModel.title);
    }
    rebuild();
}

// A new holder state can change both whether the row shows anything and whether the typed name
// clashes, so the whole row is derived again.
void ExpansionSubtitle::refresh()
{
    rebuild();
}

// One button opens and closes the edit. While the typed name is taken the tap does nothing, so the
// field stays open with its error.
void ExpansionSubtitle::editTapped()
{
    if (isNameInUse()) {
        return;
    }
    m_editing = !m_editing;
    // The flag has just been flipped: true here means the edit was opened and there is nothing to
    // submit yet. Otherwise it was closed, and the field's text goes out.
    if (isEditing()) {
        rebuild();
        return;
    }
    submitValue(m_field->text());
    rebuild();
}

// Unlike the edit button, Enter can only end an edit, never start one.
void ExpansionSubtitle::enterPressed()
{
    if (isNameInUse()) {
        return;
    }
    submitValue(m_field->text());
    m_editing = false;
    rebuild();
}

// Blank input falls back to the title in both the field and the submitted value: with the title
// "Rain", three spaces submit "Rain". onRename therefore also runs for an unchanged name. Other
// text is passed on as typed, with its outer spaces.
void ExpansionSubtitle::submitValue(const QString& text)
{
    QString value = text;
    if (text.trimmed().isEmpty()) {
        m_field->setText(m_viewModel.title);
        value = m_viewModel.title;
    }
    if (m_viewModel.onRename) {
        m_viewModel.onRename(value);
    }
}

void ExpansionSubtitle::rebuild()
{
    setObjectName(m_viewModel.key);
    const bool loaded = loadedStateOf(m_presets.state()) != nullptr;
    m_content->setVisible(loaded);
    // The rest waits until the list is loaded; refresh() then comes back here and catches up.
    if (!loaded) {
        return;
    }
    const bool shown = isShowEditIcon();
    m_edit->setObjectName(keyOf("menu_presets_edit_button_", shown));
    m_delete->setObjectName(keyOf("menu_presets_delete_button_", shown));
    for (MyIconButton* button : { m_edit, m_reveal, m_delete }) {
        // Faded-out buttons keep their place in the layout so the name does not shift, and so they
        // must be barred from taking input.
        button->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
        button->setEnabled(shown);
    }
    m_editIcon->setColor(isEditing() ? MainColors::ultraLight : MainColors::light1);
    // Only a change of direction starts a run. This method runs on every keystroke and must not
    // start the fade anew each time.
    if (shown != m_fadingIn) {
        m_fadingIn = shown;
        shown ? m_fade.forward() : m_fade.reverse();
    }
    // Needed on the first build, where m_fadingIn already matches, no run starts and no tick would
    // set the opacity.
    applyFade();

    const bool editing = isEditing();
    m_title->setVisible(!editing);
    m_field->setVisible(editing);
    m_error->setVisible(editing && isNameInUse());
    // The title paints the field's text, not the view model's, so a submitted name is already
    // visible before a new view model arrives.
    static_cast<TitleText*>(m_title)->show(
        m_field->text(), m_viewModel.isSelected ? MainColors::ultraLight : MainColors::light1);
    // Comes after the field is made visible, and asks for focus only when it is missing, because
    // typing passes through here too.
    if (editing && !m_field->hasFocus()) {
        m_field->setFocus();
    }
}

void ExpansionSubtitle::applyFade()
{
    // The buttons fade themselves: an effect around a button would hold its hover dimming's.
    for (MyIconButton* button : { m_edit, m_reveal, m_delete }) {
        button->setFade(m_fade.value());
    }
}

} // namespace sonorell
