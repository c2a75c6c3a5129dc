/*
 * Holds tag items in a vector and answers lookups with a linear search from the front. The value
 * lookups build on getTagItem, so they share its first-match rule, while the text forms walk the
 * whole list.
 */
#include "common/utils/alias_tag_handling/sr_alias_tag_item_list.h"

#include "common/extensions/string_extension.h"

#include <algorithm>

namespace sonorell {

SRAliasTagItemList::SRAliasTagItemList(SRAliasTagDiagnosticData diagnosticData)
    : m_diagnosticData(std::move(diagnosticData))
{
}

void SRAliasTagItemList::add(SRAliasTagItem item)
{
    m_items.push_back(std::move(item));
}

bool SRAliasTagItemList::containsKey(const SRTagQueryInput& query) const
{
    return std::any_of(m_items.begin(), m_items.end(),
        [&](const SRAliasTagItem& item) { return query.matches(item.keyAsTag()); });
}

const SRAliasTagItem* SRAliasTagItemList::getTagItem(const SRTagQueryInput& query) const
{
    const auto it = std::find_if(m_items.begin(), m_items.end(),
        [&](const SRAliasTagItem& item) { return !item.isFreeText() && query.matches(item.keyAsTag()); });
    return it == m_items.end() ? nullptr : &*it;
}

SRAliasTagItem* SRAliasTagItemList::getTagItem(const SRTagQueryInput& query)
{
    // Calls the const overload through std::as_const, without which this method would call itself.
    // Removing the const again is allowed because this list, and so its items, is not const here.
    return const_cast<SRAliasTagItem*>(std::as_const(*this).getTagItem(query));
}

std::optional<QString> SRAliasTagItemList::getTagValue(const SRTagQueryInput& query) const
{
    const SRAliasTagItem* item = getTagItem(query);
    return item != nullptr ? std::optional<QString>(item->valueAsString()) : std::nullopt;
}

bool SRAliasTagItemList::containsValue(const SRTagQueryInput& query, const QString& text) const
{
    // With text "" the answer is true both for a missing tag and for one whose value is empty.
    return getTagValue(query).value_or(QString()) == text;
}

QStringList SRAliasTagItemList::asKeyValueList() const
{
    QStringList list;
    for (const SRAliasTagItem& item : m_items) {
        list << item.key() + QLatin1Char('=') + item.valueAsString();
    }
    return list;
}

QString SRAliasTagItemList::toString() const
{
    QString text = QStringLiteral("[");
    for (const SRAliasTagItem& item : m_items) {
        text += item.toString() + QStringLiteral(", ");
    }
    return StringExtension::replaceLast(text);
}

} // namespace sonorell
