#pragma once

#include "common/data_providers/alias/i_alias_data_provider.h"
#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exceptions/content_exceptions.h"
#include "engine_binding/model/kesa_page_location.h"
#include "utils/logger/logger.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell::AssetMetadataEntries {

// How a slot's alias problems are told: the repository's class, the function and whether the
// missing-alias warning names the slot.
struct SlotLog {
    const char* typeName;
    const char* function;
    bool slotNameInWarning;
};

QString slotName(const std::optional<QString>& displayName);
void logMissingAlias(const SlotLog& log, const QString& code, const std::optional<QString>& displayName);
void logMissingVariant(const SlotLog& log, const QString& code, const std::optional<QString>& displayName);

template <typename Entry> struct SlotEntries {
    QList<std::shared_ptr<Entry>> entries;
    std::vector<AssetInvalidException> errors;
};

// The entries of the slots in slot order: every alias is resolved at once, then each slot
// becomes an entry (make) or is skipped. Alias problems never fail the call: a missing alias or
// variant is logged, an error becomes an AssetInvalidException of the slot.
template <typename Entry, typename Config, typename Make>
QCoro::Task<SlotEntries<Entry>> fromSlots(
    IAliasDataProvider& aliases, std::vector<Config> configs, SlotLog log, Make make)
{
    std::vector<QCoro::Task<std::optional<Alias>>> resolving;
    resolving.reserve(configs.size());
    for (const Config& config : configs) {
        resolving.push_back(aliases.resolveAlias(config.aliasProductionCode()));
    }
    SlotEntries<Entry> result;
    for (std::size_t i = 0; i < configs.size(); ++i) {
        const Config& config = configs[i];
        try {
            const std::optional<Alias> alias = co_await std::move(resolving[i]);
            if (!alias) {
                logMissingAlias(log, config.aliasProductionCode(), config.displayName());
            } else if (!alias->assetVariant()) {
                logMissingVariant(log, config.aliasProductionCode(), config.displayName());
            } else {
                result.entries.append(make(config, *alias));
            }
        } catch (...) {
            result.errors.emplace_back(config.aliasProductionCode(), errorText(std::current_exception()));
        }
    }
    co_return result;
}

namespace detail {

template <typename T>
QCoro::Task<void> appendWhenDone(QCoro::Task<T> lookup, std::shared_ptr<QList<KesaPageLocation>> collected)
{
    const T found = co_await std::move(lookup);
    collected->append(found);
}

} // namespace detail

// The page locations of lookups that were all started at once, each result appended as its
// lookup completes.
template <typename T> QCoro::Task<QList<KesaPageLocation>> collect(std::vector<QCoro::Task<T>> lookups)
{
    auto collected = std::make_shared<QList<KesaPageLocation>>();
    std::vector<QCoro::Task<void>> running;
    running.reserve(lookups.size());
    for (QCoro::Task<T>& lookup : lookups) {
        running.push_back(detail::appendWhenDone(std::move(lookup), collected));
    }
    for (QCoro::Task<void>& task : running) {
        co_await std::move(task);
    }
    QList<KesaPageLocation> result = *collected;
    co_return result;
}

// The first entry on the button, in entry order.
template <typename Entry>
std::shared_ptr<Entry> atButton(const QList<std::shared_ptr<Entry>>& entries, int buttonIndex)
{
    for (const std::shared_ptr<Entry>& entry : entries) {
        if (entry->buttonIndex() == buttonIndex) {
            return entry;
        }
    }
    return nullptr;
}

} // namespace sonorell::AssetMetadataEntries
