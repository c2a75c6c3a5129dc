#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

class QPushButton;

namespace sonorell {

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

    QPushButton* closeButton() const { return m_close; }
    // None unless in developer mode.
    QPushButton* continueButton() const { return m_continue; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void takeBackdrop();

    QString m_currentVersion;
    QString m_requiredVersion;
    QImage m_backdrop;
    QPushButton* m_close = nullptr;
    QPushButton* m_continue = nullptr;
};

} // namespace sonorell
