#pragma once

#include "common/exception_handling/error_state_mixin.h"
#include "common/models/alias/category.h"

#include <QString>

#include <exception>
#include <optional>
#include <variant>
#include <vector>

namespace sonorell {

// The states of CategoryBloc: plain values without a place of creation and
// without equality.
class CategoryState {
protected:
    CategoryState() = default;
};

class CategoryInitialState final : public CategoryState {
public:
    static constexpr const char* kTypeName = "CategoryInitialState";
};

// A state that holds categories.
class CategoryAnyLoadedState : public CategoryState {
public:
    std::vector<Category> categories;

protected:
    explicit CategoryAnyLoadedState(std::vector<Category> categories)
        : categories(std::move(categories))
    {
    }
};

// Sorted by name, each name once.
class CategoryLoadedState final : public CategoryAnyLoadedState {
public:
    static constexpr const char* kTypeName = "CategoryLoadedState";
    explicit CategoryLoadedState(std::vector<Category> categories)
        : CategoryAnyLoadedState(std::move(categories))
    {
    }

    QString toString() const;
};

// Making it reports the error.
class CategoryFailedState final : public CategoryState, public SRErrorStateMixin {
public:
    static constexpr const char* kTypeName = "CategoryFailedState";
    explicit CategoryFailedState(std::exception_ptr error, std::optional<QString> stack = std::nullopt)
    {
        setError(std::move(error), std::move(stack));
    }
};

using CategoryStates = std::variant<CategoryInitialState, CategoryLoadedState, CategoryFailedState>;

} // namespace sonorell
