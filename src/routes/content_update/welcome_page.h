#pragma once

#include "common/services/download/download_candidate.h"

#include <QPointer>
#include <QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class AppScope;
class DownloadBloc;
class GradientElevatedButton;

// The greeting of a first installation in place of the download confirmation: what the one-time
// download holds, and the terms of use to accept before it starts.
class WelcomePage : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kTosVersion = "1.0";

    WelcomePage(std::shared_ptr<const AppScope> scope, DownloadCandidates candidates, qint64 totalSize,
        int batchSize, QWidget* parent = nullptr);

    GradientElevatedButton* downloadButton() const { return m_download; }

    // Whether the accepted terms are those of this version.
    static bool termsAccepted();

private:
    static QCoro::Task<void> download(QPointer<WelcomePage> page);

    std::shared_ptr<DownloadBloc> m_downloads;
    DownloadCandidates m_candidates;
    int m_batchSize;
    GradientElevatedButton* m_download;
};

// A one-line text painted with the accent gradient across its width.
class GradientText : public QWidget {
    Q_OBJECT

public:
    GradientText(QString text, QFont font, QWidget* parent = nullptr);
    const QString& text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
};

} // namespace sonorell
