#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>

namespace sonorell::bench {

// Counts the paint events widgets receive while it lives, and the area they were asked to paint
// (logical pixels; a widget painted over another counts both).
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int count = 0;
    qint64 area = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            ++count;
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region()) {
                area += qint64(rect.width()) * rect.height();
            }
        }
        return false;
    }
};

} // namespace sonorell::bench
