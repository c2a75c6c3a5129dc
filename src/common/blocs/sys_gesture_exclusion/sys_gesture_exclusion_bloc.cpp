/*
 * Collects one screen band for each slider that reports itself and publishes the grown list. An
 * added event carries a callback that is asked for the slider's box when the event is handled;
 * bandFor turns the box into physical pixels, and the new list goes into the state and to the
 * platform hook.
 */
#include "common/blocs/sys_gesture_exclusion/sys_gesture_exclusion_bloc.h"

#include "utils/logger/logger.h"

#include <QStringList>

namespace sonorell {

namespace {

QString rectsText(const QList<GestureExclusionRect>& rects)
{
    QStringList parts;
    for (const GestureExclusionRect& rect : rects) {
        parts << QStringLiteral("(%1, %2, %3, %4)")
                     .arg(rect.left)
                     .arg(rect.top)
                     .arg(rect.right)
                     .arg(rect.bottom);
    }
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

QString SysGestureExclusionInitial::toString() const
{
    return QStringLiteral("SysGestureExclusionInitial ") + rectsText(*rects);
}

QString SysGestureExclusionSet::toString() const
{
    return QStringLiteral("SysGestureExclusionSet ") + rectsText(*rects);
}

SysGestureExclusionBloc::SysGestureExclusionBloc(QObject* parent)
    : Bloc(kTypeName, SysGestureExclusionInitial(), parent)
{
    on<SysGestureExclusionAdded>(&SysGestureExclusionBloc::onAdded);
}

GestureExclusionRect SysGestureExclusionBloc::bandFor(const SysGestureExclusionBox& box)
{
    const double ratio = box.devicePixelRatio;
    const QRectF& rect = box.globalRect;
    // Example: a box at left 100, top 200, 300 wide and 50 high with ratio 2 gives left 0, top
    // 320, right 800, bottom 580.
    return { 0, (rect.top() - kVerticalReach) * ratio, (rect.left() + rect.width()) * ratio,
        (rect.top() + rect.height() + kVerticalReach) * ratio };
}

QCoro::Task<void> SysGestureExclusionBloc::onAdded(const SysGestureExclusionAdded& event, Emit& emit)
{
    // Calling an empty std::function would throw, so a missing callback is treated like a box that
    // is gone.
    const std::optional<SysGestureExclusionBox> box = event.key ? event.key() : std::nullopt;
    if (!box) {
        Logger().at(this).level(Level::debug).log(QStringLiteral("Slider is not in hierarchy yet"));
        co_return;
    }
    // States already published share the old list, so it is copied and the copy extended.
    auto next = std::make_shared<QList<GestureExclusionRect>>(*m_rects);
    next->append(bandFor(*box));
    m_rects = next;
    emit(SysGestureExclusionSet { m_rects });
    handToPlatform(*m_rects);
}

void SysGestureExclusionBloc::handToPlatform(const QList<GestureExclusionRect>&) { }

} // namespace sonorell
