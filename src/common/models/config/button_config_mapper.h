/*
 * Copies the three button properties between model and stored form, in constructor order.
 */
#pragma once

#include "common/models/i_mapper.h"

namespace sonorell {

// Location and sound buttons map property by property.
template <typename Model, typename Schema> class ButtonConfigMapper : public IMapper<Model, Schema> {
public:
    Model mapToA(const Schema& schema) const override
    {
        // The stored index is a qint64 and the model's an int, so it must fit an int.
        return Model(
            schema.aliasProductionCode(), static_cast<int>(schema.buttonIndex()), schema.displayName());
    }
    Schema mapToB(const Model& model) const override
    {
        return Schema(model.aliasProductionCode(), model.buttonIndex(), model.displayName());
    }
};

} // namespace sonorell
