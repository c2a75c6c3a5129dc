#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

namespace sonorell {

class GradientElevatedButton;
class RoundTextButton;

// The blocking "Update required" dialog over the blurred window: "Close Sonorell" closes it with
// false (rejected); developers may also go on with "Continue", which closes it with true
// (accepted). Neither Escape nor a click outside closes it.
class SRVersionCheckScreen final : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "SRVersionCheckScreen";
    static constexpr double kBackdropBlur = 6;
    static constexpr int kSideInset = 40;

    SRVersionCheckScreen(QString currentVersion, QString requiredVersion, QWidget* parent = nullptr);

    static QString messageText(const QString& currentVersion, const QString& requiredVersion);

    GradientElevatedButton* closeButton() const { return m_close; }
    // None unless in developer mode.
    RoundTextButton* continueButton() const { return m_continue; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void takeBackdrop();

    QString m_currentVersion;
    QString m_requiredVersion;
    QImage m_backdrop;
    GradientElevatedButton* m_close = nullptr;
    RoundTextButton* m_continue = nullptr;
};

} // namespace sonorell
