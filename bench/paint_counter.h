#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>

namespace sonorell::bench {

// Counts the paint events widgets receive while it lives.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            ++count;
        }
        return false;
    }
};

} // namespace sonorell::bench
