#pragma once
// The voucher endpoints of one kind ("/default/sanad-kabd" or "/default/sanad-sarf"). Stateless:
// each request is built from its arguments and the session of the moment. Every voucher number
// in a URL is encoded (a path segment or a query value), so no number can change the request.
// The operations are virtual so that the screenshot gallery can answer from memory.
#include <QFuture>
#include <QStringList>
#include <optional>

#include "enum/sanad.h"
#include "platform/json_text.h"
#include "platform/result_map.h"

class SanadService {
public:
    explicit SanadService(SanadType type) : _type(type) {}
    virtual ~SanadService() = default;
    SanadType type() const { return _type; }

    // "res": the form's reference data.
    virtual QFuture<ResultMap> initSanad(qint64 defBranch);
    // "res": one page (one voucher) of the list: an object whose "data" holds its rows.
    virtual QFuture<ResultMap> getSanads(qint64 defBranch, const std::optional<QString>& sliderMode,
                                         const QString& ordering, qint64 page);
    // "res": the rows of the voucher with that number.
    virtual QFuture<ResultMap> showSanad(const QString& bondNum, qint64 defBranch,
                                         const std::optional<QString>& sliderMode);
    virtual QFuture<ResultMap> storeSanad(const Json& payload);
    // PATCH to `bondNum`: the number the voucher was loaded with, never the edited number field.
    virtual QFuture<ResultMap> updateSanad(const Json& payload, const QString& bondNum);
    // PATCH to the number of the payload's first row.
    QFuture<ResultMap> updateSanad(const Json& payload);
    virtual QFuture<ResultMap> deleteSanad(const QString& bondNum);
    // "url" and "view_url" instead of "res".
    virtual QFuture<ResultMap> printSanad(const QString& bondNum, qint64 branchId);
    // "url", "code" and "expires_at" instead of "res"; sent with "Content-Type" although a GET.
    virtual QFuture<ResultMap> getSanadShareUrl(const QString& bondNum, qint64 branchId);
    // "msg": the server's confirmation, else the translation of "message.settings_saved".
    virtual QFuture<ResultMap> changeClosedColumns(const QStringList& closedColumns);

private:
    QString prefixUrl() const;
    SanadType _type;
};
