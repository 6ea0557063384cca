#pragma once
// The user's choices on an invoice that are not texts: payment type, cash box, account, seller and
// the payment method, currency and account of each of the five payment slots.
#include <array>
#include <optional>

#include "enum/invoice.h"

// One entry per payment slot, slot 1 first.
using PaymentSlots = std::array<std::optional<qint64>, 5>;

// A copyWith argument: left out (keep), given a value, or given none (clear).
// `{.staffUserId = std::nullopt}` clears the seller; `{.staffUserId = 12}` sets it.
template <class T>
struct Change {
    Change() = default;
    Change(std::nullopt_t) : given(true) {}
    Change(T v) : given(true), value(std::move(v)) {}
    Change(std::optional<T> v) : given(true), value(std::move(v)) {}
    bool given = false;
    std::optional<T> value;
};

// Immutable once handed out: a later operation never changes a state that listeners received.
struct InitSaleSelectionState {
    std::optional<PaymentType> paymentType;
    std::optional<qint64> paymentMethodSales;    // id of the chosen sales setting (cash box)
    std::optional<qint64> parentAccountGuideId;  // customer's or supplier's account
    std::optional<qint64> staffUserId;           // seller
    PaymentSlots definitionPaymentMethods{};     // position of the chosen payment-method name
    PaymentSlots paymentCurrencies{};            // id of the chosen currency
    PaymentSlots paymentAccountGuides{};         // id of the chosen account

    struct Changes {
        Change<PaymentType> paymentType;
        Change<qint64> paymentMethodSales;
        Change<qint64> parentAccountGuideId;
        Change<qint64> staffUserId;
        std::optional<PaymentSlots> definitionPaymentMethods;
        std::optional<PaymentSlots> paymentCurrencies;
        std::optional<PaymentSlots> paymentAccountGuides;
    };
    // A new state: every given argument replaces its field, every left-out one keeps it.
    InitSaleSelectionState copyWith(const Changes& changes = {}) const {
        InitSaleSelectionState next = *this;
        if (changes.paymentType.given) next.paymentType = changes.paymentType.value;
        if (changes.paymentMethodSales.given) next.paymentMethodSales = changes.paymentMethodSales.value;
        if (changes.parentAccountGuideId.given) next.parentAccountGuideId = changes.parentAccountGuideId.value;
        if (changes.staffUserId.given) next.staffUserId = changes.staffUserId.value;
        if (changes.definitionPaymentMethods) next.definitionPaymentMethods = *changes.definitionPaymentMethods;
        if (changes.paymentCurrencies) next.paymentCurrencies = *changes.paymentCurrencies;
        if (changes.paymentAccountGuides) next.paymentAccountGuides = *changes.paymentAccountGuides;
        return next;
    }
};
