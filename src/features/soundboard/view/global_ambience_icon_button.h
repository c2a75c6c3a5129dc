#pragma once

#include "utils/instance_cache/app_scope.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class ButtonBase;
class Global;
class GlobalSelectionBloc;
class IAssetFileManager;

// One global ambience of the "Global Ambiences" grid: its icon in a round button above its name.
// A tap switches the global on or off; the button shows only once its icon file is there.
class GlobalAmbienceIconButton : public QWidget {
    Q_OBJECT

public:
    static constexpr double kLabelShift = 12;
    static constexpr int kMaxUnshiftedLength = 10;
    static constexpr double kLabelTopSpace = 8;

    // Takes GlobalSelectionBloc and, for the icon, IAssetFileManager from the scope.
    GlobalAmbienceIconButton(const AppScope& scope, std::shared_ptr<Global> global, bool isSelected,
        int index, QWidget* parent = nullptr);

    // The alias name with each blank turned into a line break.
    static QString labelText(const QString& aliasName);
    // How far the label moves to the left: a long name on one line would otherwise lean right.
    static double labelShift(const QString& label);

    QString label() const { return m_label; }
    // The label's box in this widget's coordinates, shift included.
    QRectF labelRect() const;
    double labelFontSize() const;
    // Null until the icon file has been read.
    ButtonBase* button() const { return m_button; }
    bool isSelected() const { return m_isSelected; }
    // Scaled down, never up, so the column fits the cell.
    double scale() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static QCoro::Task<void> loadIcon(
        QPointer<GlobalAmbienceIconButton> self, std::shared_ptr<IAssetFileManager> files, QString path);
    void showIcon(const QImage& icon);
    void tapped();
    bool isTablet() const;
    double buttonSide() const;
    double labelSide() const;
    QSizeF columnSize() const;
    void layOut();

    std::shared_ptr<GlobalSelectionBloc> m_globals;
    std::shared_ptr<Global> m_global;
    bool m_isSelected;
    int m_index;
    QString m_label;
    ButtonBase* m_button = nullptr;
};

} // namespace sonorell
