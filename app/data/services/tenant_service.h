#pragma once
#include <QFuture>

#include "platform/result_map.h"

// The tenant lookup on the service operator's directory.
class TenantService {
public:
    virtual ~TenantService() = default;
    // GET <directory>/v1/default/tenants/<code>, public headers.
    virtual QFuture<ResultMap> showTenant(const QString& code);
};
