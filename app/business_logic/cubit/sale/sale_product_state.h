#pragma once

struct SaleProductState {
    virtual ~SaleProductState() = default;
};
// Also the initial state.
struct SaleProductAdded : SaleProductState {};
struct SaleProductDeleted : SaleProductState {};
