#pragma once

#include "common/models/formula/formula_mapper.h"
#include "common/models/i_mapper.h"
#include "common/models/layer/layer.h"
#include "common/models/layer/layer_schema.h"

namespace sonorell {

class LayerMapper : public IMapper<Layer, LayerSchema> {
public:
    // Fails with ArgumentError for a stored layer without formula, and as FormulaMapper does.
    Layer mapToA(const LayerSchema& schema) const override;
    LayerSchema mapToB(const Layer& layer) const override;

private:
    FormulaMapper m_formulaMapper;
};

} // namespace sonorell
