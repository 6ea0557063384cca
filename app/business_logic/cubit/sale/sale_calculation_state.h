#pragma once

struct SaleCalculationState {
    virtual ~SaleCalculationState() = default;
};
// The only state: the results are the texts of the form's controllers.
struct SaleCalculationInitial : SaleCalculationState {};
