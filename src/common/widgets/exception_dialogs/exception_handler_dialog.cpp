/*
 * Builds the error dialogs and turns the button pressed into an action or a choice. The builders
 * share makeDialog(), which lays out the title, a scrolling body and an empty button row;
 * addButton() then fills the row with buttons that close the dialog with their own result codes.
 * The show methods wait for that code in showModal(): Quit in a severe dialog goes on to
 * Util::killApp(), while the developer dialog's code becomes a DevChoice for the caller. Exception
 * details are filled in only when Util::isDeveloper() holds.
 */
#include "common/widgets/exception_dialogs/exception_handler_dialog.h"

#include "common/utils/util.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

namespace sonorell {

namespace {

constexpr int kTitlePoints = 26;
constexpr int kButtonPoints = 18;
constexpr int kSmallButtonPoints = 14;
constexpr double kDetailsScale = 0.85;

// Only its buttons close it: no Escape, and being modal, no click outside.
class ErrorDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // QDialog's own handler rejects the dialog on Escape, so the key must not reach it; other
        // keys, such as Enter, still do.
        if (event->key() == Qt::Key_Escape) {
            event->ignore();
            return;
        }
        QDialog::keyPressEvent(event);
    }
};

QString detailsText(const SRExceptionData& data) { return Util::isDeveloper() ? data.toString() : QString(); }

QDialog* makeDialog(QWidget* parent, const QString& title, const QColor& titleColor, const QString& mainText,
                    const QString& details)
{
    auto* dialog = new ErrorDialog(parent);
    dialog->setModal(true);
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);

    auto* titleLabel = new QLabel(title, dialog);
    titleLabel->setObjectName(QStringLiteral("title"));
    QFont titleFont = titleLabel->font();
    titleFont.setBold(true);
    titleFont.setPointSize(kTitlePoints);
    titleLabel->setFont(titleFont);
    titleLabel->setAlignment(Qt::AlignCenter);
    QPalette palette = titleLabel->palette();
    // QLabel paints its text in the WindowText colour.
    palette.setColor(QPalette::WindowText, titleColor);
    titleLabel->setPalette(palette);
    layout->addWidget(titleLabel);

    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->addSpacing(8);
    auto* mainLabel = new QLabel(mainText, body);
    mainLabel->setObjectName(QStringLiteral("mainText"));
    mainLabel->setWordWrap(true);
    bodyLayout->addWidget(mainLabel);
    auto* detailsLabel = new QLabel(details, body);
    detailsLabel->setObjectName(QStringLiteral("details"));
    detailsLabel->setWordWrap(true);
    detailsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont detailsFont = detailsLabel->font();
    // The fractional size keeps the scaling exact: a 10 point font becomes 8.5 points, which a
    // whole-number size could not hold.
    detailsFont.setPointSizeF(detailsFont.pointSizeF() * kDetailsScale);
    detailsLabel->setFont(detailsFont);
    bodyLayout->addWidget(detailsLabel);
    bodyLayout->addStretch();
    auto* scroll = new QScrollArea(dialog);
    // The body follows the width of the view, so long messages wrap and the height is what
    // scrolls.
    scroll->setWidgetResizable(true);
    // The body was made without a parent; the scroll area takes ownership of it here.
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    // addButton() finds the row by this name, so the two must stay the same.
    buttons->setObjectName(QStringLiteral("buttons"));
    layout->addLayout(buttons);
    dialog->resize(560, 420);
    return dialog;
}

QPushButton* addButton(QDialog* dialog, const QString& text, int points, int result)
{
    auto* button = new QPushButton(text, dialog);
    button->setObjectName(text);
    QFont font = button->font();
    font.setPointSize(points);
    button->setFont(font);
    auto* buttons = dialog->findChild<QHBoxLayout*>(QStringLiteral("buttons"));
    // Equal stretch shares the width of the row among the buttons.
    buttons->addWidget(button, 1);
    // done() hides the dialog and emits finished() with this code, which is what showModal() waits
    // for.
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, result] { dialog->done(result); });
    return button;
}

// The type behind an exception pointer can be examined only by throwing it again. An exception not
// derived from ExceptionBase is never taken for a database error. data.error must hold an
// exception, since std::rethrow_exception does not accept a null pointer.
bool isDatabaseError(const SRExceptionData& data)
{
    try {
        std::rethrow_exception(data.error);
    } catch (const ExceptionBase& e) {
        return e.isA(QStringLiteral("DbException"));
    } catch (...) {
        return false;
    }
}

QCoro::Task<int> showModal(QDialog* dialog)
{
    // The dialog has to outlive its closing, because its deletion is left to the deleteLater()
    // below.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // Unlike exec(), open() returns at once and starts no nested event loop; the coroutine is
    // suspended on finished() instead.
    dialog->open();
    const auto result = co_await qCoro(dialog, &QDialog::finished);
    // Deletion is put off to the event loop, as the coroutine may be resumed while the dialog is
    // still emitting its signal.
    dialog->deleteLater();
    co_return result;
}

} // namespace

QDialog* ExceptionHandlerDialog::buildSevereErrorDialog(const SRExceptionData& data, QWidget* parent)
{
    QDialog* dialog = makeDialog(parent, QStringLiteral("Severe Error"), Qt::red,
                                 QStringLiteral("A serious internal error has occurred.\n\n")
                                     + QStringLiteral("Please quit and restart Sonorell since proper app operation "
                                                      "cannot be guaranteed if you continue.\nNevertheless, you may "
                                                      "try to continue.\n"),
                                 Util::isDeveloper() ? QStringLiteral("\nDetails:\n") + data.toString() : QString());
    // The custom codes stay clear of QDialog's own 0 for rejected and 1 for accepted, so Quit
    // cannot be confused with Continue.
    addButton(dialog, QStringLiteral("Quit"), kButtonPoints, kQuit);
    addButton(dialog, QStringLiteral("Continue"), kButtonPoints, QDialog::Accepted);
    return dialog;
}

QDialog* ExceptionHandlerDialog::buildSevereDatabaseErrorDialog(const SRExceptionData& data, QWidget* parent)
{
    QDialog* dialog = makeDialog(parent, QStringLiteral("Severe Error"), Qt::red,
                                 QStringLiteral("A serious database error has occurred.\n\n")
                                     + QStringLiteral("Sonorell must be closed due to a severe database error. At the "
                                                      "next start of Sonorell, the database will be fixed.\n"),
                                 Util::isDeveloper() ? QStringLiteral("\nDetails:\n") + data.toString() : QString());
    addButton(dialog, QStringLiteral("Quit"), kButtonPoints, kQuit);
    return dialog;
}

QDialog* ExceptionHandlerDialog::buildDevErrorDialog(const SRExceptionData& data, QWidget* parent)
{
    const QString details = detailsText(data);
    // A failed health check is recognised by its text in the details. These are empty outside
    // developer mode, so the plain error dialog is built then.
    const bool healthCheck = details.contains(QStringLiteral("Health check failed"));
    QDialog* dialog = healthCheck
        ? makeDialog(parent, QStringLiteral("Health Check Failed"), QColor(Qt::yellow).darker(110), errorText(data.error),
                     details)
        : makeDialog(parent, QStringLiteral("Error (Dev)"), Qt::red, QStringLiteral("An error has occurred. \n"), details);
    addButton(dialog, QStringLiteral("Ignore this type"), kSmallButtonPoints, kIgnoreThisType);
    addButton(dialog, QStringLiteral("Ignore all"), kSmallButtonPoints, kIgnoreAll);
    addButton(dialog, QStringLiteral("OK"), kButtonPoints, kOk);
    return dialog;
}

// The coroutine holds data only as a reference, so everything needed from it is taken before the
// first co_await; after that the caller's object may be gone.
QCoro::Task<void> ExceptionHandlerDialog::showSevereErrorDialog(const SRExceptionData& data)
{
    // Only in developer mode does a database error get its own dialog and the deletion below;
    // otherwise it is shown as a general severe error.
    const bool database = Util::isDeveloper() && isDatabaseError(data);
    QDialog* dialog = database ? buildSevereDatabaseErrorDialog(data, m_parent) : buildSevereErrorDialog(data, m_parent);
    const int result = co_await showModal(dialog);
    // Any code but kQuit, such as the 1 from Continue, returns to the caller and lets the program
    // go on.
    if (result != kQuit) {
        co_return;
    }
    // The deletion is awaited before the program is ended, as the kill could otherwise come before
    // it is done.
    if (database) {
        co_await Util::deleteDatabase();
    }
    co_await Util::killApp();
}

QCoro::Task<IExceptionDialogs::DevChoice> ExceptionHandlerDialog::showDevErrorDialog(const SRExceptionData& data)
{
    // The dialog is built from data before the wait begins, so the reference is not needed
    // afterwards.
    const int result = co_await showModal(buildDevErrorDialog(data, m_parent));
    if (result == kIgnoreThisType) {
        co_return DevChoice::ignoreThisType;
    }
    if (result == kIgnoreAll) {
        co_return DevChoice::ignoreAll;
    }
    // Every code other than the two above, kOk included, means ok.
    co_return DevChoice::ok;
}

} // namespace sonorell
