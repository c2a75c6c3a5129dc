#pragma once

// Drawing ahead of a paint on the threads of Qt's global pool. A job's drawing runs on a pool
// thread and may touch only what the job holds and read-only state: no QPixmap, no shared cache,
// no QGuiApplication call; whatever it drew is kept by its keep, which runs on the UI thread. A
// painter that cannot keep to that gives no job and is drawn in the paint itself.

#include <QByteArray>

#include <functional>
#include <vector>

namespace sonorell {

// Drawing a paint can do ahead on another thread: `draw` runs there and touches only what it holds
// and read-only state; `keep` then runs on the UI thread and keeps what it drew, under `key` in
// its cache when it has one.
struct PaintAheadJob {
    std::function<void()> draw;
    std::function<void()> keep;
    QByteArray key;
};

// Starts the drawings at once on the pool's threads and returns: a container about to show many
// new images (a wheel's first paint, a new size) paints on while they are drawn, and each of its
// parts waits only for its own drawing, not for all in turn. Largest first is best. The keeps run
// here, each once: when a cache is asked for what a drawing is to keep, when another run starts,
// and at finishPaintAhead. A drawing that throws keeps nothing; the paint then draws it again
// where its error can be handled. Should no helper find a thread (the pool busy with other work),
// this thread draws them itself when it first waits, keeping no blurred shape of theirs in that
// cache. UI thread only.
void paintAhead(std::vector<PaintAheadJob> jobs);

// Keeps the ended drawings of the run paintAhead started and, while `found` says no (or is
// empty), waits for the one keeping under `key` (any of them, with an empty key). Caches call
// it before drawing what they miss. UI thread only.
void settlePaintAhead(const QByteArray& key, const std::function<bool()>& found);

// Waits for every drawing paintAhead started and keeps them.
void finishPaintAhead();

} // namespace sonorell
