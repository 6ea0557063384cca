#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <vector>

#include "platform/curl_library.h"
#include "platform/json_reader.h"
#include "platform/server_transport.h"

#include <dlfcn.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <sys/mman.h>
#include <unistd.h>

// The network library: reads go through Qt's network manager; writes (POST, PUT, PATCH, DELETE) go
// through libcurl on a fresh connection each, driven by the same event loop, so that a write is sent
// at most once: Qt's HTTP/1 channel resends a request whose connection closes before the answer
// starts.

namespace {

QFuture<RawReply> notSent(const QString& why) {
    RawReply none;
    none.errorText = why;
    return QtFuture::makeReadyFuture(none);
}

// The write channel's library; only a loaded library ever makes the channel.
const CurlLibrary* curl() { return CurlLibrary::load(); }
// Qt's own limit for a chain of redirects, kept for both transports.
constexpr int kMaxRedirects = 50;

// The CA certificates added to the platform's set, and the same as one PEM bundle for libcurl.
QList<QSslCertificate>& extraCaCertificates() {
    static QList<QSslCertificate> certificates;
    return certificates;
}
QByteArray& caBundle() {
    static QByteArray bundle;
    return bundle;
}

// OpenSSL's calls that add a certificate directory to a trust store, taken from the copy libcurl
// loaded (none when libcurl brought another TLS library).
struct StoreDirectory {
    decltype(&SSL_CTX_get_cert_store) certStore = nullptr;
    decltype(&X509_LOOKUP_hash_dir) hashDir = nullptr;
    decltype(&X509_STORE_add_lookup) addLookup = nullptr;
    decltype(&X509_LOOKUP_ctrl) control = nullptr;

    static const StoreDirectory* load() {
        static const StoreDirectory* const loaded = [] () -> const StoreDirectory* {
            void* ssl = dlopen("libssl.so.3", RTLD_NOW | RTLD_NOLOAD);
            void* crypto = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_NOLOAD);
            if (!ssl || !crypto) return nullptr;
            static StoreDirectory calls;
            calls.certStore = reinterpret_cast<decltype(calls.certStore)>(dlsym(ssl, "SSL_CTX_get_cert_store"));
            calls.hashDir = reinterpret_cast<decltype(calls.hashDir)>(dlsym(crypto, "X509_LOOKUP_hash_dir"));
            calls.addLookup = reinterpret_cast<decltype(calls.addLookup)>(dlsym(crypto, "X509_STORE_add_lookup"));
            calls.control = reinterpret_cast<decltype(calls.control)>(dlsym(crypto, "X509_LOOKUP_ctrl"));
            return calls.certStore && calls.hashDir && calls.addLookup && calls.control ? &calls : nullptr;
        }();
        return loaded;
    }
};

// What the writes verify servers with. libcurl builds its trust store from these for every new
// connection unless the store comes from one CA file alone: then it is built once and kept by the
// multi handle for the connections that follow (parsing the platform's bundle takes tens of
// milliseconds, a single root a fifth of one). So the platform's bundle stands alone, with
// libcurl's certificate directory left out only where its bundle covers the platform's roots. With
// added CAs, the writes trust what the reads trust: the store is built from a file of the added CAs
// alone, kept as above, and given the platform's certificate directory (libcurl's own default)
// before its first connection, from which OpenSSL reads the one root a server's chain names, when
// it names one, so that the platform's roots are never all parsed and held. Only where that cannot
// be done, a copy of the platform's bundle with the added CAs at its end.
class WriteTrust {
public:
    WriteTrust() = default;
    WriteTrust(const WriteTrust&) = delete;
    WriteTrust& operator=(const WriteTrust&) = delete;
    ~WriteTrust() {
        for (int fd : _files) ::close(fd);
    }

    // Reads libcurl's own defaults from a handle made for the purpose.
    void learnDefaults(CURL* probe) {
        const auto readable = [probe](CURLINFO info, bool directory) {
            char* name = nullptr;
            if (curl()->easy_getinfo(probe, info, &name) != CURLE_OK || !name) return QByteArray();
            const QString path = QFile::decodeName(name);
            const bool found = directory ? QDir(path).isReadable() : QFile(path).open(QIODevice::ReadOnly);
            return found ? QByteArray(name) : QByteArray();
        };
        _platformFile = readable(CURLINFO_CAINFO, false);
        _platformDirectory = readable(CURLINFO_CAPATH, true);
    }

    void apply(CURL* easy) {
        const bool platformBundle = !_platformFile.isEmpty();
        if (caBundle().isEmpty()) {
            if (platformBundle) curl()->easy_setopt(easy, CURLOPT_CAPATH, static_cast<char*>(nullptr));
            return;
        }
        const bool directory = !_platformDirectory.isEmpty() && StoreDirectory::load();
        if (const QByteArray file = withAdded(!directory); !file.isEmpty()) {
            curl()->easy_setopt(easy, CURLOPT_CAINFO, file.constData());
            if (platformBundle || directory) curl()->easy_setopt(easy, CURLOPT_CAPATH, static_cast<char*>(nullptr));
            if (directory) {
                curl()->easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &WriteTrust::addPlatformDirectory);
                curl()->easy_setopt(easy, CURLOPT_SSL_CTX_DATA, this);
            }
            return;
        }
        // No private file could be written: the added CAs in memory, next to the platform's directory.
        curl_blob blob{caBundle().data(), size_t(caBundle().size()), CURL_BLOB_COPY};
        curl()->easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }

private:
    // Gives the connection's trust store the platform's directory. The store is the one kept for
    // the file: OpenSSL finds the directory lookup it already has, and a directory already named is
    // not added again. A store that cannot take it fails the connection.
    static CURLcode addPlatformDirectory(CURL*, void* context, void* self) {
        const StoreDirectory* openssl = StoreDirectory::load();
        X509_STORE* store = openssl->certStore(static_cast<SSL_CTX*>(context));
        X509_LOOKUP* lookup = store ? openssl->addLookup(store, openssl->hashDir()) : nullptr;
        const QByteArray& directory = static_cast<WriteTrust*>(self)->_platformDirectory;
        if (!lookup || openssl->control(lookup, X509_L_ADD_DIR, directory.constData(), X509_FILETYPE_PEM, nullptr) != 1)
            return CURLE_SSL_CACERT_BADFILE;
        return CURLE_OK;
    }

    // The file of the added CAs (after the platform's bundle, when withPlatform), made again when CAs
    // are added: a file in memory (never on disk, gone with the program) that libcurl opens by its
    // /proc path, a new one under a new name each time, so that libcurl never takes a store kept for
    // another set.
    QByteArray withAdded(bool withPlatform) {
        if (_addedFor == caBundle() && _addedWithPlatform == withPlatform && !_files.empty()) return path(_files.back());
        QFile platform(QFile::decodeName(_platformFile));
        if (withPlatform && !_platformFile.isEmpty() && !platform.open(QIODevice::ReadOnly)) return {};
        const QByteArray contents = (platform.isOpen() ? platform.readAll() + '\n' : QByteArray()) + caBundle();
        const int fd = memfd_create("nuvarel-ca", MFD_CLOEXEC);
        if (fd < 0) return {};
        for (qsizetype done = 0; done < contents.size();) {
            const ssize_t n = ::write(fd, contents.constData() + done, size_t(contents.size() - done));
            if (n <= 0 && errno != EINTR) {
                ::close(fd);
                return {};
            }
            if (n > 0) done += n;
        }
        if (!QFile::exists(QFile::decodeName(path(fd)))) {
            ::close(fd);
            return {};
        }
        _files.push_back(fd);  // every one stays open, so no later file takes its name
        _addedFor = caBundle();
        _addedWithPlatform = withPlatform;
        return path(fd);
    }
    static QByteArray path(int fd) { return "/proc/self/fd/" + QByteArray::number(fd); }

    QByteArray _platformFile;       // libcurl's default CA bundle, when there is one to read
    QByteArray _platformDirectory;  // libcurl's default CA directory, when there is one to read
    QByteArray _addedFor;           // the added CAs the last file was made for
    bool _addedWithPlatform = false;
    std::vector<int> _files;
};

// The target of a redirect is followed only over https and, for a request that carries the token,
// only to the origin the request was first sent to.
bool redirectAllowed(const QUrl& from, const QUrl& to, bool sameOriginOnly) {
    if (!to.isValid() || to.scheme() != QLatin1String("https") || to.host().isEmpty()) return false;
    if (!sameOriginOnly) return true;
    return to.scheme() == from.scheme() && to.host() == from.host() && to.port(443) == from.port(443);
}

// Only the errors that stand for the answer's own status leave an answer; any other error (the
// connection closed or reset mid-answer, a refused or endless redirect) means there is none.
bool errorMirrorsStatus(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::NoError:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    default:
        return false;
    }
}

RawReply readReply(QNetworkReply* reply) {
    RawReply answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    answer.reached = status.isValid() && errorMirrorsStatus(reply->error());
    answer.status = status.toInt();
    answer.contentType = reply->rawHeader("Content-Type");
    answer.body = reply->readAll();
    json::makeReadingRoom(answer.body);
    if (!answer.reached) answer.errorText = reply->errorString();
    return answer;
}

// The future of one reply, resolved on the UI thread when it finishes.
QFuture<RawReply> answerOf(QNetworkReply* reply) {
    auto promise = std::make_shared<QPromise<RawReply>>();
    promise->start();
    QFuture<RawReply> future = promise->future();
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise] {
        promise->addResult(readReply(reply));
        promise->finish();
        reply->deleteLater();
    });
    return future;
}

// The write channel: libcurl's multi interface driven by the UI thread's event loop through socket
// notifiers and one timer. Each write gets a fresh connection that is never reused, so libcurl has no
// dead reused connection to resend on; there is no time limit and no retry of our own. Redirects are
// followed here, one request at a time, under the same rules as the reads.
//
// What the writes share is the TLS sessions alone (never a connection): a new connection to a server
// that offered a session resumes it, which spares the certificate exchange and the server's signature
// of a full handshake. libcurl offers a session only to the host and port it came from, and only
// under the same verification settings (the trusted CAs included); the name in the certificate the
// session was verified with is checked again on every connection.
class Writes : public QObject {
public:
    Writes() {
        _share = curl()->share_init();
        if (_share) curl()->share_setopt(_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        if (CURL* probe = curl()->easy_init()) {
            _trust.learnDefaults(probe);
            curl()->easy_cleanup(probe);
        }
        _multi = curl()->multi_init();
        curl()->multi_setopt(_multi, CURLMOPT_SOCKETFUNCTION, &Writes::onSocket);
        curl()->multi_setopt(_multi, CURLMOPT_SOCKETDATA, this);
        curl()->multi_setopt(_multi, CURLMOPT_TIMERFUNCTION, &Writes::onTimer);
        curl()->multi_setopt(_multi, CURLMOPT_TIMERDATA, this);
        _timer.setSingleShot(true);
        connect(&_timer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    }
    ~Writes() override {
        for (auto& transfer : _transfers) release(*transfer);
        curl()->multi_cleanup(_multi);
        if (_share) curl()->share_cleanup(_share);
    }

    QFuture<RawReply> send(OutgoingRequest request) {
        auto transfer = std::make_unique<Transfer>();
        transfer->firstTarget = request.target;
        transfer->request = std::move(request);
        transfer->promise.start();
        QFuture<RawReply> future = transfer->promise.future();
        Transfer* started = transfer.get();
        _transfers.push_back(std::move(transfer));
        begin(*started);
        return future;
    }

private:
    struct Transfer {
        OutgoingRequest request;
        QUrl firstTarget;
        int redirects = 0;
        QPromise<RawReply> promise;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        bool added = false;  // the easy handle is in the multi handle
        QByteArray received;
        char error[CURL_ERROR_SIZE] = {};
    };
    // The notifiers of one socket that libcurl asked us to watch.
    struct Watch {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };

    void begin(Transfer& t) {
        t.received.clear();
        t.error[0] = '\0';
        CURL* easy = curl()->easy_init();
        t.easy = easy;
        if (!easy) return finish(t, failure(QStringLiteral("The request could not be prepared")));

        const OutgoingRequest& request = t.request;
        bool labelled = false;
        for (const auto& [name, value] : request.headers) {
            t.headers = curl()->slist_append(t.headers, (name + ": " + value).constData());
            labelled = labelled || name.compare("Content-Type", Qt::CaseInsensitive) == 0;
        }
        // libcurl adds neither a form label to an unlabelled POST nor "Expect: 100-continue".
        if (!labelled) t.headers = curl()->slist_append(t.headers, "Content-Type:");
        t.headers = curl()->slist_append(t.headers, "Expect:");

        curl()->easy_setopt(easy, CURLOPT_URL, request.target.toEncoded().constData());
        curl()->easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);
        if (request.method == "GET") {
            curl()->easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (request.method == "POST" || !request.body.isEmpty()) {
            // A POST always states its length, "Content-Length: 0" when it has no body.
            curl()->easy_setopt(easy, CURLOPT_POST, 1L);
            curl()->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
            curl()->easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.constData());
            if (request.method != "POST") curl()->easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.constData());
        } else {
            curl()->easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.constData());
        }
        curl()->easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
        curl()->easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        curl()->easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        if (_share) curl()->easy_setopt(easy, CURLOPT_SHARE, _share);
        curl()->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl()->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
        curl()->easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl()->easy_setopt(easy, CURLOPT_PROXY, "");  // as the reads: no proxy unless the application sets one
        curl()->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl()->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        _trust.apply(easy);
        curl()->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Writes::onData);
        curl()->easy_setopt(easy, CURLOPT_WRITEDATA, &t);
        curl()->easy_setopt(easy, CURLOPT_ERRORBUFFER, t.error);
        curl()->easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<char*>(&t));
        if (curl()->multi_add_handle(_multi, easy) != CURLM_OK)
            return finish(t, failure(QStringLiteral("The request could not be started")));
        t.added = true;
    }

    static RawReply failure(const QString& text) {
        RawReply reply;
        reply.errorText = text;
        return reply;
    }

    // Detaches the easy handle of a transfer that has ended.
    void release(Transfer& t) {
        if (t.easy) {
            if (t.added) curl()->multi_remove_handle(_multi, t.easy);
            curl()->easy_cleanup(t.easy);
        }
        curl()->slist_free_all(t.headers);
        t.easy = nullptr;
        t.headers = nullptr;
        t.added = false;
    }

    // Ends the transfer with reply: the promise is resolved after the transfer has left the list,
    // so a continuation may start a new write at once.
    void finish(Transfer& t, RawReply reply) {
        release(t);
        auto it = std::find_if(_transfers.begin(), _transfers.end(), [&](const auto& p) { return p.get() == &t; });
        if (it == _transfers.end()) return;
        std::unique_ptr<Transfer> ended = std::move(*it);
        _transfers.erase(it);
        ended->promise.addResult(std::move(reply));
        ended->promise.finish();
    }

    // Reads what libcurl has finished: a whole answer, a redirect to follow, or a failure.
    void collect() {
        int left = 0;
        while (CURLMsg* message = curl()->multi_info_read(_multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            char* data = nullptr;
            curl()->easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &data);
            auto* t = reinterpret_cast<Transfer*>(data);
            if (!t) continue;
            const CURLcode code = message->data.result;
            if (code != CURLE_OK) {
                finish(*t, failure(t->error[0] ? QString::fromUtf8(t->error) : QString::fromUtf8(curl()->easy_strerror(code))));
                continue;
            }
            long status = 0;
            char* contentType = nullptr;
            char* location = nullptr;
            curl()->easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
            curl()->easy_getinfo(t->easy, CURLINFO_CONTENT_TYPE, &contentType);
            curl()->easy_getinfo(t->easy, CURLINFO_REDIRECT_URL, &location);
            const bool redirect = location && (status == 301 || status == 302 || status == 303 || status == 307 || status == 308);
            if (redirect) {
                follow(*t, int(status), QUrl::fromEncoded(QByteArray(location), QUrl::StrictMode));
                continue;
            }
            RawReply reply;
            reply.reached = true;
            reply.status = int(status);
            reply.contentType = contentType ? QByteArray(contentType) : QByteArray();
            reply.body = std::move(t->received);
            json::makeReadingRoom(reply.body);
            finish(*t, std::move(reply));
        }
    }

    void follow(Transfer& t, int status, const QUrl& next) {
        release(t);
        if (++t.redirects > kMaxRedirects) return finish(t, failure(QStringLiteral("Too many redirects")));
        if (!redirectAllowed(t.firstTarget, next, t.request.sameOriginOnly))
            return finish(t, failure(QStringLiteral("Insecure redirect")));
        // As the platform does: 303, and 301 or 302 after a POST, continue as a GET without body.
        if (status == 303 || ((status == 301 || status == 302) && t.request.method == "POST")) {
            t.request.method = "GET";
            t.request.body.clear();
            t.request.headers.removeIf([](const auto& h) { return h.first.compare("Content-Type", Qt::CaseInsensitive) == 0; });
        }
        t.request.target = next;
        begin(t);
    }

    void act(curl_socket_t socket, int events) {
        int running = 0;
        curl()->multi_socket_action(_multi, socket, events, &running);
        collect();
    }

    static void retire(QSocketNotifier*& notifier) {
        if (!notifier) return;
        notifier->setEnabled(false);
        notifier->deleteLater();
        notifier = nullptr;
    }

    void need(QSocketNotifier*& notifier, curl_socket_t socket, QSocketNotifier::Type type, bool wanted) {
        if (!wanted) {
            if (notifier) notifier->setEnabled(false);
            return;
        }
        if (!notifier) {
            notifier = new QSocketNotifier(qintptr(socket), type, this);
            const int events = type == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
            connect(notifier, &QSocketNotifier::activated, this, [this, socket, events] { act(socket, events); });
        }
        notifier->setEnabled(true);
    }

    static int onSocket(CURL*, curl_socket_t socket, int what, void* self, void* socketData) {
        auto* writes = static_cast<Writes*>(self);
        auto* watch = static_cast<Watch*>(socketData);
        if (what == CURL_POLL_REMOVE) {
            if (watch) {
                retire(watch->read);
                retire(watch->write);
                delete watch;
                curl()->multi_assign(writes->_multi, socket, nullptr);
            }
            return 0;
        }
        if (!watch) {
            watch = new Watch;
            curl()->multi_assign(writes->_multi, socket, watch);
        }
        writes->need(watch->read, socket, QSocketNotifier::Read, what & CURL_POLL_IN);
        writes->need(watch->write, socket, QSocketNotifier::Write, what & CURL_POLL_OUT);
        return 0;
    }

    static int onTimer(CURLM*, long timeoutMs, void* self) {
        auto* writes = static_cast<Writes*>(self);
        if (timeoutMs < 0)
            writes->_timer.stop();
        else
            writes->_timer.start(int(std::min<long>(timeoutMs, std::numeric_limits<int>::max())));
        return 0;
    }

    static size_t onData(char* data, size_t size, size_t count, void* transfer) {
        static_cast<Transfer*>(transfer)->received.append(data, qsizetype(size * count));
        return size * count;
    }

    WriteTrust _trust;
    CURLSH* _share = nullptr;  // TLS sessions only
    CURLM* _multi = nullptr;
    QTimer _timer;
    std::vector<std::unique_ptr<Transfer>> _transfers;
};

// Both channels behind the one interface. The transport lives for the rest of the run, but its
// channels end with the application object: Qt's network manager reads in a thread of its own, which
// would otherwise still be waiting on a kept-alive connection while the program's globals are torn
// down at exit, and wake into them when the server closes it. The channels are ended (the thread
// stopped and joined, open requests abandoned) while the application object still stands; a request
// made after that is not sent.
class NetworkTransport : public ServerTransport {
public:
    NetworkTransport() {
        Q_ASSERT(!_made);
        _made = this;
        qAddPostRoutine(&NetworkTransport::endChannels);
    }

    QFuture<RawReply> transmit(OutgoingRequest request) override {
        if (!_network) return notSent(QStringLiteral("The application is closing"));
        if (request.method != "GET") {
            // The write channel and its library come with the first write.
            if (!_writes) {
                if (!CurlLibrary::load()) return notSent(QStringLiteral("The write channel could not be loaded"));
                _writes = std::make_unique<Writes>();
            }
            return _writes->send(std::move(request));
        }
        QNetworkRequest qt(request.target);
        for (const auto& [name, value] : request.headers) qt.setRawHeader(name, value);
        qt.setAttribute(QNetworkRequest::RedirectPolicyAttribute, request.sameOriginOnly
                                                                      ? QNetworkRequest::SameOriginRedirectPolicy
                                                                      : QNetworkRequest::NoLessSafeRedirectPolicy);
        qt.setMaximumRedirectsAllowed(kMaxRedirects);
        return answerOf(_network->get(qt));
    }

    bool trustCaFile(const QString& path) override {
        const auto certificates = QSslCertificate::fromPath(path, QSsl::Pem);
        if (certificates.isEmpty()) return false;
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        const QList<QSslCertificate> named = config.caCertificates();
        if (std::any_of(certificates.begin(), certificates.end(), [&named](const auto& c) { return !named.contains(c); })) {
            // Added by their file: unlike the calls that take the certificates themselves (which end
            // it), this keeps Qt's on-demand loading of the system's roots, so the extra CAs are
            // trusted besides them, never instead of them, and the roots are never all parsed and
            // held: OpenSSL reads the one root a server's chain names from the system's directory.
            config.addCaCertificates(path, QSsl::Pem);
            QSslConfiguration::setDefaultConfiguration(config);
        }
        // The write channel trusts the same additions, besides the platform's certificates.
        for (const QSslCertificate& certificate : certificates) {
            if (extraCaCertificates().contains(certificate)) continue;
            extraCaCertificates().append(certificate);
            caBundle() += certificate.toPem();
        }
        return true;
    }

private:
    static void endChannels() {
        if (!_made) return;
        _made->_writes.reset();
        _made->_network.reset();
    }

    static inline NetworkTransport* _made = nullptr;
    std::unique_ptr<QNetworkAccessManager> _network = std::make_unique<QNetworkAccessManager>();
    std::unique_ptr<Writes> _writes;
};

}  // namespace

extern "C" Q_DECL_EXPORT ServerTransport* nuvarel_make_server_transport() { return new NetworkTransport; }
