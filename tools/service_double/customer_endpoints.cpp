// The customer and supplier browser reads an account's contact, address and e-invoicing details
// from its "details". Browsing, search, update and delete are served with quick add
// (account_endpoints.cpp); here the fixture's "account_details" enrich the stored accounts: an
// object's keys are added to the account's details, any other value replaces them (an account
// whose details are a plain text).
#include "router.h"
#include "store.h"

void addCustomerEndpoints(Router&, Store& store) {
    const Json& extra = store.value("account_details");
    if (!extra.is_object()) return;
    for (bool supplier : {false, true}) {
        const Json side = extra.value(supplier ? "suppliers" : "customers", Json::object());
        if (!side.is_object()) continue;
        for (Json& account : store.accounts(supplier)) {
            const std::string id = json::utf8(json::textForm(account.value("id", Json())));
            if (!side.contains(id)) continue;
            const Json& details = side.at(id);
            if (details.is_object() && account.value("details", Json()).is_object())
                for (auto it = details.begin(); it != details.end(); ++it) account["details"][it.key()] = it.value();
            else
                account["details"] = details;
        }
    }
}
