#pragma once

#include "utils/bloc/bloc.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace sonorell {

// Where a slider's box stands on the screen: its rectangle in global logical pixels and the
// pixel ratio of its screen.
struct SysGestureExclusionBox {
    QRectF globalRect;
    double devicePixelRatio = 1;
};

// Answers the box of a slider layout, or nothing once the box is gone; the holder never sees the
// widget behind it.
using SysGestureExclusionKey = std::function<std::optional<SysGestureExclusionBox>()>;

// A rectangle in physical pixels.
struct GestureExclusionRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    friend bool operator==(const GestureExclusionRect&, const GestureExclusionRect&) = default;
};

using GestureExclusionRects = std::shared_ptr<const QList<GestureExclusionRect>>;

class SysGestureExclusionAdded {
public:
    static constexpr const char* kTypeName = "SysGestureExclusionAdded";
    explicit SysGestureExclusionAdded(SysGestureExclusionKey key)
        : key(std::move(key))
    {
    }
    SysGestureExclusionKey key;
};

using SysGestureExclusionEvents = std::variant<SysGestureExclusionAdded>;

class SysGestureExclusionInitial {
public:
    static constexpr const char* kTypeName = "SysGestureExclusionInitial";
    GestureExclusionRects rects = std::make_shared<const QList<GestureExclusionRect>>();
    QString toString() const;
};

class SysGestureExclusionSet {
public:
    static constexpr const char* kTypeName = "SysGestureExclusionSet";
    GestureExclusionRects rects;
    QString toString() const;
};

using SysGestureExclusionStates = std::variant<SysGestureExclusionInitial, SysGestureExclusionSet>;

// The screen bands of the sliders in which a system swipe must not steal the drag. One list for
// the holder's life: bands are only ever added.
class SysGestureExclusionBloc : public Bloc<SysGestureExclusionEvents, SysGestureExclusionStates> {
public:
    static constexpr const char* kTypeName = "SysGestureExclusionBloc";
    // Logical pixels the band reaches above and below the slider's box.
    static constexpr double kVerticalReach = 40;

    explicit SysGestureExclusionBloc(QObject* parent = nullptr);

    const QList<GestureExclusionRect>& rects() const { return *m_rects; }

    // From the screen's left edge to the box's right edge, kVerticalReach above and below it.
    static GestureExclusionRect bandFor(const SysGestureExclusionBox& box);

private:
    QCoro::Task<void> onAdded(const SysGestureExclusionAdded& event, Emit& emit);
    // Neither this platform nor Windows offers system gesture exclusion, so nothing is handed on.
    void handToPlatform(const QList<GestureExclusionRect>& rects);

    GestureExclusionRects m_rects = std::make_shared<const QList<GestureExclusionRect>>();
};

} // namespace sonorell
