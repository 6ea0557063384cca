/*
 * Defines the states the balance inquiry emits, as two separate families: one for loading the
 * choices and one for the inquiry. Success states carry the data and error states the message to
 * show.
 */
#pragma once
#include <QString>
#include <memory>

#include "data/models/balance_inquiry.h"
#include "data/models/kashf_hesab.h"

/* The virtual destructor lets a state be destroyed through a base pointer and its concrete type be
   found at run time. */
struct BalanceInquiryState {
    virtual ~BalanceInquiryState() = default;
};
struct BalanceInquiryInitial : BalanceInquiryState {};

struct InitBalanceInquiryLoading : BalanceInquiryState {};
struct InitBalanceInquirySuccess : BalanceInquiryState {
    explicit InitBalanceInquirySuccess(std::shared_ptr<const InitKashfHesabData> d) : data(std::move(d)) {}
    /* Shared and const, so holders read one copy that none of them can change through it. */
    std::shared_ptr<const InitKashfHesabData> data;
};
struct InitBalanceInquiryError : BalanceInquiryState {
    explicit InitBalanceInquiryError(QString m) : msg(std::move(m)) {}
    QString msg;
};

struct BalanceInquiryLoading : BalanceInquiryState {};
struct BalanceInquirySuccess : BalanceInquiryState {
    explicit BalanceInquirySuccess(BalanceInquiryResult r) : result(std::move(r)) {}
    BalanceInquiryResult result;
};
struct BalanceInquiryError : BalanceInquiryState {
    explicit BalanceInquiryError(QString m) : msg(std::move(m)) {}
    QString msg;
};
