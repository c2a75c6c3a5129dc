#pragma once

#include "common/models/alias/alias.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/indicators/stateful_sr_logo.h"
#include "utils/bloc/bloc_base.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace sonorell {

class DownloadedInstallCandidate;
class INavigator;
class UpdateOrchestrationBloc;

// The colours of the update pages' status marks.
namespace UpdateColors {
inline const QColor green = QColor::fromRgba(0xFF4CAF50);
inline const QColor blue = QColor::fromRgba(0xFF2196F3);
inline const QColor orange = QColor::fromRgba(0xFFFF9800);
inline const QColor red = QColor::fromRgba(0xFFF44336);
inline const QColor redAccent = QColor::fromRgba(0xFFFF5252);
inline const QColor grey = QColor::fromRgba(0xFF9E9E9E);
} // namespace UpdateColors

// A one-pixel line across the column.
QWidget* divider();

// The aliases the current run deleted, for developers only; none otherwise.
QList<Alias> developerDeletedAliases();

// A new view with a column layout of the given side insets and no spacing.
QVBoxLayout* newColumn(QWidget*& view, int sideInset = 0);
// The same, starting with the logo between two gaps of kLogoGap.
inline constexpr int kLogoGap = 26;
QVBoxLayout* newLogoColumn(QWidget*& view, GlowState glow, bool animate, int sideInset = 0);

// Shows the next view of a page in place of the current one. The old view may hold the button
// whose press led here, so it only hides now and goes on a later turn.
void replaceView(QWidget& page, QPointer<QWidget>& current, QWidget* next);

// An install candidate's alias model; a package without one shows its file name.
QWidget* candidateDisplay(const DownloadedInstallCandidate& candidate);

// The program's logo centred in a row, with its glow and pulse.
QWidget* updateLogo(GlowState glow, bool animate, QWidget* parent = nullptr);

// An icon glyph, the alias display and an optional trailing or under-text, in one row.
struct StatusMark {
    QString icon;
    QColor iconColor;
};
QWidget* statusRow(const std::optional<StatusMark>& mark, QWidget* alias, QWidget* trailing = nullptr,
    const QString& under = {}, QWidget* parent = nullptr);
// A short coloured word at the end of a row.
QLabel* trailingText(const QString& text, const QColor& color);

// A column of rows that scrolls when it does not fit; its rows go into column().
class ScrollingColumn : public QWidget {
    Q_OBJECT

public:
    explicit ScrollingColumn(int sideInset, QWidget* parent = nullptr);
    QVBoxLayout* column() const { return m_column; }

private:
    QVBoxLayout* m_column;
};

// A thin bar filled to a fraction (0 to 1) in the accent colour.
class LinearProgressBar : public QWidget {
    Q_OBJECT

public:
    explicit LinearProgressBar(double value, QWidget* parent = nullptr);
    double value() const { return m_value; }
    QSize sizeHint() const override { return { 100, 4 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_value;
};

// Waits for the first orchestration state of the completed phase, then goes home, unless the
// page that asked has gone by then. Subscribes before the caller sends what leads there, so the
// state cannot be missed.
class HomeAfterCompletion : public QObject {
    Q_OBJECT

public:
    HomeAfterCompletion(QWidget& page, const UpdateOrchestrationBloc& orchestration, INavigator& navigator);

private:
    BlocBase::Subscription m_subscription;
};

} // namespace sonorell
