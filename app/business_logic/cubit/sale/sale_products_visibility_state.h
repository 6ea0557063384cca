/*
 * States emitted around a save of the column choice: plain initial and loading states carry
 * nothing, while success and error each bring the message text to show the user.
 */
#pragma once
#include <QString>

struct SaleProductsVisibilityState {
    virtual ~SaleProductsVisibilityState() = default;
};
struct SaleProductsVisibilityInitial : SaleProductsVisibilityState {};
struct SaleProductsVisibilityUpdateLoading : SaleProductsVisibilityState {};
struct SaleProductsVisibilityUpdateSuccess : SaleProductsVisibilityState {
    explicit SaleProductsVisibilityUpdateSuccess(QString m) : msg(std::move(m)) {}
    QString msg;
};
struct SaleProductsVisibilityUpdateError : SaleProductsVisibilityState {
    explicit SaleProductsVisibilityUpdateError(QString m) : msg(std::move(m)) {}
    QString msg;
};
