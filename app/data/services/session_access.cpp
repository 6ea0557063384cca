/*
 * Keeps one process-wide set of callbacks and runs the matching one at every read; an empty
 * callback raises std::logic_error, so setSource has to come before the first read.
 */
#include "data/services/session_access.h"

#include <stdexcept>

namespace session {
namespace {
Source& current() {
    static Source source;
    return source;
}
template <class F>
auto ask(const F& f) {
    if (!f) throw std::logic_error("no session source installed");
    return f();
}
}  // namespace

void setSource(Source source) { current() = std::move(source); }
QString baseApiUrl() { return ask(current().baseApiUrl); }
QString baseApiUrlWithoutVersion() { return ask(current().baseApiUrlWithoutVersion); }
std::optional<QString> token() { return ask(current().token); }
}  // namespace session
