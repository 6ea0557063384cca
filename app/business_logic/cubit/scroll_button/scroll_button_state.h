#pragma once
// States of ScrollButtonCubit; no fields, compared by identity.
struct ScrollButtonState {
    virtual ~ScrollButtonState() = default;
};
struct ScrollButtonInitial : ScrollButtonState {};
struct ScrollButtonHidden : ScrollButtonState {};
struct ScrollButtonVisible : ScrollButtonState {};
