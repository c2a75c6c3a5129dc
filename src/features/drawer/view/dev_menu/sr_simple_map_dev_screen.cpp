/*
 * Shows the entries of a key-value provider as a list and lets the developer change or remove
 * them. A fetch switches a stack of three pages between the loading indicator, a message and the
 * list. The buttons of a row start an edit or a removal, which asks through a dialog, hands the
 * change to the provider, fetches everything again and then shows a snack bar. Picker results
 * travel as text and are turned back into the type of the stored value before writing. These steps
 * are coroutines that can outlive the screen, so they check a guarded pointer after waiting before
 * they touch it again.
 */
#include "features/drawer/view/dev_menu/sr_simple_map_dev_screen.h"

#include "common/constants/main_colors.h"
#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"
#include "common/utils/task_utils.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/my_icon_button.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/alert_dialogs.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/page_scaffold.h"
#include "common/widgets/dialogs/snack_bar.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/indicators/app_scroll_behavior.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/modal/modal_layer.h"
#include "features/drawer/utils/sr_simple_map_dev_data_provider.h"
#include "features/drawer/view/dev_menu/dev_list_tile.h"
#include "utils/contracts.h"
#include "utils/time/timeout_scheduler.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace sonorell {

namespace {

// The types the value picker can edit. A date-time is absent because edit() sends it to the date
// picker before this check is reached.
bool isSupported(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QString:
        return true;
    default:
        return false;
    }
}

bool isInteger(const QVariant& value)
{
    return value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong;
}

// The returned text read by the type of the value it replaces.
QVariant converted(const QVariant& current, const QString& text)
{
    // Stays true for plain text, which needs no parsing; the other branches set it from their own
    // check.
    bool ok = true;
    QVariant value;
    if (current.typeId() == QMetaType::Bool) {
        // Exact lower-case match: "true" and "false" pass, while "True" or "1" ends in the
        // exception below.
        ok = text == QLatin1String("true") || text == QLatin1String("false");
        value = text == QLatin1String("true");
    } else if (isInteger(current)) {
        // An Int comes back as a LongLong, which isInteger() accepts too, so the entry is still
        // treated as an integer at the next edit.
        value = text.toLongLong(&ok);
    } else if (current.typeId() == QMetaType::Double) {
        value = text.toDouble(&ok);
    } else {
        value = text;
    }
    if (!ok) {
        throw SRException(QStringLiteral("Invalid value: ") + text);
    }
    return value;
}

QWidget* actionRow(QWidget* cancel, QWidget* confirm)
{
    return centredRow({ cancel, dialogGap(24, 0), confirm });
}

MyIconButton* iconButton(const QString& key, const QString& glyph, std::function<void()> onPressed)
{
    return new MyIconButton(key, IconView::glyph(glyph, MainColors::ultraLight, 22), std::move(onPressed));
}

} // namespace

ValuePickerDialog::ValuePickerDialog(const QVariant& value, const QString& key, QWidget* parent)
    : PopupDialogLayout(
        new DialogTitle(QStringLiteral("Edit ") + key, {}, false), {}, kDefaultMargins, parent)
    , m_value(value)
    , m_pending(value)
{
    setObjectName(QStringLiteral("value_picker_dialog"));
    // Just one of the two editors is created, so either m_choices or m_field stays null for the
    // life of the dialog.
    if (value.typeId() == QMetaType::Bool) {
        m_choices = new QComboBox();
        m_choices->setObjectName(QStringLiteral("value_picker_choices"));
        m_choices->addItems({ QStringLiteral("true"), QStringLiteral("false") });
        m_choices->setCurrentIndex(value.toBool() ? 0 : 1);
        // Connected after the initial index is set, so opening the dialog does not count as a
        // change. Index 0 is "true", matching the order of the items added above.
        connect(
            m_choices, &QComboBox::currentIndexChanged, this, [this](int index) { m_pending = index == 0; });
        addChild(m_choices);
    } else {
        addChild(dialogText(QStringLiteral("Value"), 14, QFont::Normal, Qt::AlignLeft));
        m_field = new QLineEdit(SRSimpleMapDevDataProvider::valueText(value));
        m_field->setObjectName(QStringLiteral("value_picker_field"));
        connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) { onEdited(text); });
        addChild(m_field);
    }
    addChild(dialogGap(0, 16));
    addChild(actionRow(new RoundTextButton(QStringLiteral("value_picker_cancel"), QStringLiteral("Cancel"),
                           [this] { cancel(); }),
        new GradientElevatedButton(
            QStringLiteral("value_picker_save"), QStringLiteral("Save"), [this] { save(); })));
    addChild(dialogGap(0, 16));
}

// Runs on every keystroke and moves the pending value only when the whole text parses. Starting
// from 5, typing "5a" leaves 5 pending, and clearing the field does not make it 0.
void ValuePickerDialog::onEdited(const QString& text)
{
    bool ok = true;
    if (m_value.typeId() == QMetaType::Double) {
        const double number = text.toDouble(&ok);
        if (ok) {
            m_pending = number;
        }
    } else if (isInteger(m_value)) {
        const qint64 number = text.toLongLong(&ok);
        if (ok) {
            m_pending = number;
        }
    } else {
        m_pending = text;
    }
    if (!ok) {
        // The pending value stays as it was; the developer sees why in the report.
        SRExceptionHandler::instance().reportError(
            std::make_exception_ptr(SRException(QStringLiteral("Invalid number: ") + text)));
    }
}

void ValuePickerDialog::save()
{
    // Sends the text of the pending value, not of the field: with "5a" typed over 5, the result is
    // the text for 5.
    closeRouteOf(this, SRSimpleMapDevDataProvider::valueText(m_pending));
}

void ValuePickerDialog::cancel()
{
    // Closes without a result, which showValuePicker() passes on as nullopt, so that cancelling
    // differs from saving an empty text.
    closeRouteOf(this);
}

QCoro::Task<std::optional<QString>> showValuePicker(QWidget* context, QVariant value, QString key)
{
    Contracts::require(isSupported(value), QStringLiteral("showValuePicker initValue type not supported"));
    auto closed = PopupDialogLayout::open(context, new ValuePickerDialog(value, key));
    const std::optional<QVariant> result = co_await std::move(closed);
    if (!result) {
        co_return std::nullopt;
    }
    co_return result->toString();
}

DatePickerDialog::DatePickerDialog(const QDate& initial, QWidget* parent)
    : PopupDialogLayout(
        new DialogTitle(QStringLiteral("Select date"), {}, false), {}, kDefaultMargins, parent)
    , m_calendar(new QCalendarWidget())
{
    setObjectName(QStringLiteral("date_picker_dialog"));
    // The range is set before the selection, because the calendar confines a selected date to its
    // current range.
    m_calendar->setDateRange(firstDate(), lastDate(initial));
    m_calendar->setSelectedDate(initial);
    addChild(m_calendar);
    addChild(dialogGap(0, 16));
    addChild(actionRow(new RoundTextButton(QStringLiteral("date_picker_cancel"), QStringLiteral("Cancel"),
                           [this] { closeRouteOf(this); }),
        new GradientElevatedButton(
            QStringLiteral("date_picker_ok"), QStringLiteral("OK"), [this] { confirm(); })));
    addChild(dialogGap(0, 16));
}

// A stored day in 2024 gives 1 January 2027 as the end; a stored day of 4 May 2031 gives that day
// itself.
QDate DatePickerDialog::lastDate(const QDate& initial)
{
    return std::max(QDate(2027, 1, 1), initial);
}

void DatePickerDialog::confirm()
{
    closeRouteOf(this, m_calendar->selectedDate());
}

// The provider must not be null, as its title is read here. The scheduler may be null, see
// scheduler().
SRSimpleMapDevScreen::SRSimpleMapDevScreen(std::shared_ptr<SRSimpleMapDevDataProvider> provider,
    std::shared_ptr<ITimeoutScheduler> scheduler, QWidget* parent)
    : QWidget(parent)
    , m_provider(std::move(provider))
    , m_scheduler(std::move(scheduler))
    , m_stack(nullptr)
    , m_loading(new LoadingIndicator())
    , m_message(dialogText({}, 16, QFont::Normal))
    , m_list(new QWidget())
    , m_listColumn(new QVBoxLayout(m_list))
{
    setObjectName(QStringLiteral("sr_simple_map_dev_screen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel* title = dialogText(m_provider->getTitle(), 20, QFont::Medium, Qt::AlignLeft | Qt::AlignVCenter);
    title->setObjectName(QStringLiteral("dev_map_title"));
    title->setContentsMargins(16, 0, 16, 0);
    title->setFixedHeight(56);
    column->addWidget(title);
    auto* body = new QWidget();
    m_stack = new QStackedLayout(body);
    m_message->setObjectName(QStringLiteral("dev_map_message"));
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(0);
    // The stretch stays last because showItems() inserts tiles in front of it; it keeps a short
    // list at the top.
    m_listColumn->addStretch(1);
    QScrollArea* scroll = PageScaffold::scrollArea(m_list);
    // The order matters: showItems() selects the list by its index 2, so a page added before the
    // scroll area would break it.
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_message);
    m_stack->addWidget(scroll);
    column->addWidget(body, 1);
    // Started last, since fetch() switches the stack at once and needs its pages in place.
    startDetached(fetch());
}

ITimeoutScheduler& SRSimpleMapDevScreen::scheduler() const
{
    return m_scheduler ? *m_scheduler : defaultTimeoutScheduler();
}

bool SRSimpleMapDevScreen::isLoading() const
{
    return m_stack->currentWidget() == m_loading;
}

QString SRSimpleMapDevScreen::message() const
{
    return m_stack->currentWidget() == m_message ? m_message->text() : QString();
}

DevListTile* SRSimpleMapDevScreen::row(const QString& key) const
{
    // Compares against the title label, which holds the key. After a failed fetch the earlier rows
    // are still found here, though the message page hides them.
    for (DevListTile* tile : m_rows) {
        if (tile->titleLabel()->text() == key) {
            return tile;
        }
    }
    return nullptr;
}

QCoro::Task<void> SRSimpleMapDevScreen::fetch()
{
    QPointer<SRSimpleMapDevScreen> self(this);
    // Own reference to the provider, so it lives through the wait even if the screen is deleted
    // meanwhile.
    const std::shared_ptr<SRSimpleMapDevDataProvider> provider = m_provider;
    m_stack->setCurrentWidget(m_loading);
    std::optional<QVariantMap> items;
    bool failed = false;
    try {
        auto reading = provider->getItems();
        items = co_await std::move(reading);
    } catch (...) {
        // A read error is reported here and not passed on, so write() and remove() carry on to
        // their snack bar even when the reload fails.
        failed = true;
        SRExceptionHandler::instance().reportError(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    // No map at all gives the empty text. A map that is present but has no entries goes on to
    // showItems() and gives a list without rows.
    if (failed || !items) {
        m_message->setText(QString::fromLatin1(failed ? kLoadError : kEmpty));
        m_stack->setCurrentWidget(m_message);
        co_return;
    }
    showItems(*items);
}

void SRSimpleMapDevScreen::showItems(const QVariantMap& items)
{
    // Kept so that edit() can look up the current value and its type by key.
    m_items = items;
    for (DevListTile* tile : std::as_const(m_rows)) {
        // Deletion waits for the event loop, so the old tiles may still be in the column while the
        // new ones are inserted ahead of them.
        tile->deleteLater();
    }
    m_rows.clear();
    int index = 0;
    // QVariantMap keeps its keys sorted by their UTF-16 code units.
    for (auto it = items.cbegin(); it != items.cend(); ++it, ++index) {
        const QString key = it.key();
        const QString text = SRSimpleMapDevDataProvider::valueText(it.value());
        auto* tile = new DevListTile(key, text);
        // Protected entries are display only: no copying, editing or deleting from their row.
        if (!m_provider->isProtected(key)) {
            tile->setCopyText(text, scheduler());
            // The key is captured by value, as the tile and its button can be replaced by a reload
            // while the edit still waits. The index serves only to name the button.
            tile->addTrailing(iconButton(QStringLiteral("dev_map_edit_%1").arg(index), QStringLiteral("edit"),
                [this, key] { startDetached(edit(key)); }));
            tile->addTrailing(iconButton(QStringLiteral("dev_map_delete_%1").arg(index),
                QStringLiteral("delete"), [this, key] { startDetached(confirmRemoval(key)); }));
        }
        m_listColumn->insertWidget(index, tile);
        m_rows << tile;
    }
    m_stack->setCurrentIndex(2);
}

QCoro::Task<void> SRSimpleMapDevScreen::edit(QString key)
{
    // Checked again because edit() is public and can be called without the row's button, also with
    // a key that is no longer listed.
    if (m_provider->isProtected(key) || !m_items.contains(key)) {
        co_return;
    }
    QPointer<SRSimpleMapDevScreen> self(this);
    const QVariant current = m_items.value(key);
    if (current.typeId() == QMetaType::QDateTime) {
        const QDateTime stored = current.toDateTime();
        auto picking = PopupDialogLayout::open(this, new DatePickerDialog(stored.date()));
        const std::optional<QVariant> picked = co_await std::move(picking);
        if (!self || !picked) {
            co_return;
        }
        // The picker yields a day only, so the time becomes local midnight. With 5 March 15:30
        // stored, confirming 5 March writes 5 March 00:00, as the two differ.
        const QDateTime midnight(picked->toDate(), QTime(0, 0), Qt::LocalTime);
        if (midnight != stored) {
            co_await write(key, midnight);
        }
        co_return;
    }
    auto picking = showValuePicker(this, current, key);
    const std::optional<QString> text = co_await std::move(picking);
    if (!self || !text) {
        co_return;
    }
    // Only a text equals a text: any answer for a bool or a number is written.
    if (current.typeId() == QMetaType::QString && *text == current.toString()) {
        co_return;
    }
    co_await write(key, converted(current, *text));
}

// Stores the value, reloads the list and then confirms. If changeValue() throws, the exception
// leaves from there, with no reload and no message.
QCoro::Task<void> SRSimpleMapDevScreen::write(QString key, QVariant value)
{
    QPointer<SRSimpleMapDevScreen> self(this);
    const std::shared_ptr<SRSimpleMapDevDataProvider> provider = m_provider;
    co_await provider->changeValue(key, value);
    if (!self) {
        co_return;
    }
    co_await fetch();
    // Checked a second time because the screen may also have gone during the reload.
    if (self) {
        SnackBar::showMessage(this,
            QStringLiteral("Value updated. ") + key + QLatin1Char('=')
                + SRSimpleMapDevDataProvider::valueText(value),
            scheduler());
    }
}

QCoro::Task<void> SRSimpleMapDevScreen::confirmRemoval(QString key)
{
    if (m_provider->isProtected(key)) {
        co_return;
    }
    QPointer<SRSimpleMapDevScreen> self(this);
    // The buttons must exist before the dialog that takes them, so they share this empty handle,
    // which is filled once the dialog is built. It turns null if the dialog is destroyed.
    auto handle = std::make_shared<QPointer<AlertDialog>>();
    auto* cancel
        = new RoundTextButton(QStringLiteral("dev_map_remove_cancel"), QStringLiteral("Cancel"), [handle] {
              if (*handle) {
                  PopupDialogLayout::closeRouteOf(*handle);
              }
          });
    auto* removal = new GradientElevatedButton(
        QStringLiteral("dev_map_remove_confirm"), QStringLiteral("Remove"), [handle, self, key] {
            // The removal is started detached before the dialog closes, so it does not depend on
            // the dialog or on this coroutine.
            if (self) {
                startDetached(self->remove(key));
            }
            if (*handle) {
                PopupDialogLayout::closeRouteOf(*handle);
            }
        });
    auto* dialog = new AlertDialog(QStringLiteral("Remove ") + key + QStringLiteral(" !!!!"), QString(),
        { cancel, dialogGap(24, 0), removal });
    dialog->setObjectName(QStringLiteral("dev_map_remove_dialog"));
    *handle = dialog;
    auto closed = ModalLayer::of(this)->open(dialog);
    co_await std::move(closed);
}

// Same order as write(): change, reload, confirm. It does not ask or check for protection itself;
// confirmRemoval() has done both.
QCoro::Task<void> SRSimpleMapDevScreen::remove(QString key)
{
    QPointer<SRSimpleMapDevScreen> self(this);
    const std::shared_ptr<SRSimpleMapDevDataProvider> provider = m_provider;
    co_await provider->removeValue(key);
    if (!self) {
        co_return;
    }
    co_await fetch();
    if (self) {
        SnackBar::showMessage(this, QStringLiteral("Key:") + key + QStringLiteral(" removed."), scheduler());
    }
}

} // namespace sonorell
