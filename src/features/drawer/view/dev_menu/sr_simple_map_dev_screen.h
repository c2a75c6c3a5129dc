#pragma once

#include "common/widgets/dialogs/popup_dialog_layout.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedLayout;
class QVBoxLayout;

namespace sonorell {

class DevListTile;
class ITimeoutScheduler;
class SRSimpleMapDevDataProvider;

// The editor of one value: a drop-down of "true" and "false" for a bool, else a text field
// whose text becomes the pending value, read by the value's type. Closed by "Save" with the
// pending value's text, or by "Cancel" with none.
class ValuePickerDialog : public PopupDialogLayout {
    Q_OBJECT

public:
    ValuePickerDialog(const QVariant& value, const QString& key, QWidget* parent = nullptr);

    QComboBox* choices() const { return m_choices; }
    QLineEdit* field() const { return m_field; }
    const QVariant& pendingValue() const { return m_pending; }
    void save();
    void cancel();

private:
    void onEdited(const QString& text);

    QVariant m_value;
    QVariant m_pending;
    QComboBox* m_choices = nullptr;
    QLineEdit* m_field = nullptr;
};

// The text of the chosen value, or none when cancelled. A value of another type than integer,
// real, bool or text is a contract failure; the text field opens all the same.
QCoro::Task<std::optional<QString>> showValuePicker(QWidget* context, QVariant value, QString key);

// The date picker of a stored date-time: from 1 January 2000 to 1 January 2027, or to the stored
// day when that is later, so that the picker never offers a day other than the stored one.
class DatePickerDialog : public PopupDialogLayout {
    Q_OBJECT

public:
    DatePickerDialog(const QDate& initial, QWidget* parent = nullptr);

    static QDate firstDate() { return { 2000, 1, 1 }; }
    static QDate lastDate(const QDate& initial);

    QCalendarWidget* calendar() const { return m_calendar; }
    void confirm();

private:
    QCalendarWidget* m_calendar;
};

// The editor over one key-value source: every entry sorted by key, each copied on a tap of its
// value, edited by the value's type, or removed after a question.
class SRSimpleMapDevScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kLoadError = "Error loading data";
    static constexpr const char* kEmpty = "Data empty";

    SRSimpleMapDevScreen(std::shared_ptr<SRSimpleMapDevDataProvider> provider,
        std::shared_ptr<ITimeoutScheduler> scheduler = nullptr, QWidget* parent = nullptr);

    SRSimpleMapDevDataProvider& provider() const { return *m_provider; }
    bool isLoading() const;
    // The shown text when no list is shown (the error or the empty text).
    QString message() const;
    QList<DevListTile*> rows() const { return m_rows; }
    DevListTile* row(const QString& key) const;

    // Fetches the items again and shows them.
    QCoro::Task<void> fetch();
    QCoro::Task<void> edit(QString key);
    QCoro::Task<void> confirmRemoval(QString key);

private:
    void showItems(const QVariantMap& items);
    QCoro::Task<void> write(QString key, QVariant value);
    QCoro::Task<void> remove(QString key);
    ITimeoutScheduler& scheduler() const;

    std::shared_ptr<SRSimpleMapDevDataProvider> m_provider;
    std::shared_ptr<ITimeoutScheduler> m_scheduler;
    QVariantMap m_items;
    QStackedLayout* m_stack;
    QWidget* m_loading;
    QLabel* m_message;
    QWidget* m_list;
    QVBoxLayout* m_listColumn;
    QList<DevListTile*> m_rows;
};

} // namespace sonorell
