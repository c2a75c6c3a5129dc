#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// A key-value store as the developer's editor sees it. Values are bools, integers (qint64), reals,
// texts, lists of texts or local date-times.
class SRSimpleMapDevDataProvider {
public:
    virtual ~SRSimpleMapDevDataProvider() = default;

    virtual QString getTitle() const = 0;
    // Every entry, sorted by key in code-unit order; none when the store gives no data.
    virtual QCoro::Task<std::optional<QVariantMap>> getItems() = 0;
    virtual QCoro::Task<void> changeValue(QString key, QVariant value) = 0;
    virtual QCoro::Task<void> removeValue(QString key) = 0;
    // A key whose value is a secret: listed masked, never copied, changed or removed.
    virtual bool isProtected(const QString& key) const;

    // The text a value shows as: "true"/"false", decimal integers, reals with a fraction part,
    // "[a, b]" for lists, "yyyy-MM-dd HH:mm:ss.zzz" for date-times, texts unchanged.
    static QString valueText(const QVariant& value);
    static constexpr const char* kMasked = "********";
};

} // namespace sonorell
