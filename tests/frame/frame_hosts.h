#pragma once
// Stand-ins for the document screens that host the frame: they record every page request.
#include <QList>
#include <optional>

#include "business_logic/cubit/user/user_cubit.h"
#include "support/app_session.h"
#include "widgets/invoice/invoice_pagination_mixin.h"

struct PageRequest {
    qint64 branch;
    QString ordering;
    int page;
    std::optional<std::pair<QString, QString>> series;  // the series parameter the request carries
    bool operator==(const PageRequest&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const PageRequest& r) {
    os << "(" << r.branch << ", " << r.ordering.toStdString() << ", " << r.page;
    if (r.series) os << ", " << r.series->first.toStdString() << "=" << r.series->second.toStdString();
    return os << ")";
}

// An invoice or voucher screen: its series key and branch, every fetchMoreData recorded.
class TestHost : public InvoicePaginationMixin {
public:
    explicit TestHost(qint64 branch = 5, const QString& seriesKey = QStringLiteral("slider_mode"))
        : InvoicePaginationMixin(seriesKey), branch(branch) {}
    qint64 defBranch() const override { return branch; }
    std::optional<PageRequest> lastRequest() const {
        return requests.isEmpty() ? std::nullopt : std::optional(requests.last());
    }

    qint64 branch;
    QList<PageRequest> requests;
    int seriesRedraws = 0;

protected:
    void fetchMoreData(qint64 b, const QString& ordering, int page) override {
        requests << PageRequest{b, ordering, page, sliderModeParameter()};
    }
    void sliderModeChanged() override { ++seriesRedraws; }
};

// A signed-in user with this main role (none: the role is missing), or nobody.
inline void signIn(std::optional<std::optional<qint64>> mainRole) {
    resetDevice();
    di::setup();
    if (!mainRole) return;
    User user;
    user.id = QStringLiteral("7");
    user.userCode = QStringLiteral("u7");
    user.accessToken = QStringLiteral("token");
    user.defaultBranch = QStringLiteral("5");
    user.mainRole = *mainRole;
    auto& users = di::sl().get<UserCubit>();
    awaitFuture(users.setLoggedInUser(user));
    awaitFuture(users.initializeOrUpdateLoggedInUser());
}
