#pragma once

#include "common/utils/alias_tag_handling/sr_alias_tag_diagnostic_data.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_item.h"
#include "common/utils/alias_tag_handling/sr_tag_query_input.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace sonorell {

// The parsed tags of one object, in input order. Duplicate keys stay; lookups take the first
// registered item of a tag.
class SRAliasTagItemList {
public:
    explicit SRAliasTagItemList(SRAliasTagDiagnosticData diagnosticData = SRAliasTagDiagnosticData());

    void add(SRAliasTagItem item);

    // True when any item's key tag is the queried one.
    bool containsKey(const SRTagQueryInput& query) const;
    // The first registered item of the tag, or null. The pointer lives until the next add.
    const SRAliasTagItem* getTagItem(const SRTagQueryInput& query) const;
    SRAliasTagItem* getTagItem(const SRTagQueryInput& query);
    std::optional<QString> getTagValue(const SRTagQueryInput& query) const;
    // The queried value text ("" when the tag is absent) equals text.
    bool containsValue(const SRTagQueryInput& query, const QString& text) const;
    // "key=value" per item, in order.
    QStringList asKeyValueList() const;

    const std::vector<SRAliasTagItem>& items() const { return m_items; }
    bool isEmpty() const { return m_items.empty(); }
    const SRAliasTagDiagnosticData& diagnosticData() const { return m_diagnosticData; }

    // "[a(R)=x, b(U)=y]"; an empty list prints "[".
    QString toString() const;

private:
    std::vector<SRAliasTagItem> m_items;
    SRAliasTagDiagnosticData m_diagnosticData;
};

} // namespace sonorell
