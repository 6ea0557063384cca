#include "platform/curl_library.h"

#include <QByteArray>
#include <QtGlobal>

#include <dlfcn.h>

namespace {

template <class F>
bool bind(void* handle, const char* name, F& slot) {
    slot = reinterpret_cast<F>(dlsym(handle, name));
    return slot != nullptr;
}

// Opens libcurl. Its other libraries (for LDAP and RTMP, which the writes never use) bring gnutls,
// which nothing here uses either (the writes' TLS is OpenSSL's), and which sets itself up as it is
// loaded (its algorithms and the system's crypto settings, some hundreds of kilobytes of its code
// run once) unless its documented switch says not to. The switch is set for the load alone, so that
// no program started later inherits it; a library that does use gnutls sets it up itself.
void* open() {
    static const char* const noImplicitInit = "GNUTLS_NO_IMPLICIT_INIT";
    const bool wasSet = qEnvironmentVariableIsSet(noImplicitInit);
    const QByteArray was = qgetenv(noImplicitInit);
    qputenv(noImplicitInit, "1");
    void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (wasSet)
        qputenv(noImplicitInit, was);
    else
        qunsetenv(noImplicitInit);
    return handle;
}

CurlLibrary* loaded() {
    void* handle = open();
    if (!handle) return nullptr;
    static CurlLibrary curl;
    const bool all = bind(handle, "curl_global_init", curl.global_init) &&
                     bind(handle, "curl_easy_init", curl.easy_init) &&
                     bind(handle, "curl_easy_setopt", curl.easy_setopt) &&
                     bind(handle, "curl_easy_getinfo", curl.easy_getinfo) &&
                     bind(handle, "curl_easy_cleanup", curl.easy_cleanup) &&
                     bind(handle, "curl_easy_strerror", curl.easy_strerror) &&
                     bind(handle, "curl_multi_init", curl.multi_init) &&
                     bind(handle, "curl_multi_setopt", curl.multi_setopt) &&
                     bind(handle, "curl_multi_assign", curl.multi_assign) &&
                     bind(handle, "curl_multi_add_handle", curl.multi_add_handle) &&
                     bind(handle, "curl_multi_remove_handle", curl.multi_remove_handle) &&
                     bind(handle, "curl_multi_socket_action", curl.multi_socket_action) &&
                     bind(handle, "curl_multi_info_read", curl.multi_info_read) &&
                     bind(handle, "curl_multi_cleanup", curl.multi_cleanup) &&
                     bind(handle, "curl_slist_append", curl.slist_append) &&
                     bind(handle, "curl_slist_free_all", curl.slist_free_all) &&
                     bind(handle, "curl_share_init", curl.share_init) &&
                     bind(handle, "curl_share_setopt", curl.share_setopt) &&
                     bind(handle, "curl_share_cleanup", curl.share_cleanup);
    if (!all || curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &curl;
}

}  // namespace

const CurlLibrary* CurlLibrary::load() {
    // Loaded once, on the UI thread that sends the writes.
    static CurlLibrary* const curl = loaded();
    return curl;
}
