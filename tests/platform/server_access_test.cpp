/*
 * Sends requests through ServerAccess to a local HTTPS server and checks both ends: what the
 * server recorded and the ResultMap or RawReply the caller gets. The fixture trusts the test CA,
 * starts the server and lends a token; a test then scripts the answers, queued in order or
 * computed by a handler, before it makes the call and waits for its future. ServerAccess is one
 * shared instance, so what a test changes there outlasts it unless undone, and TearDown undoes
 * only the token provider. The table of operations lets one rule be checked over reads and writes
 * alike.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QSslConfiguration>
#include <QSslError>
#include <openssl/x509.h>

#include "platform/json_reader.h"
#include "platform/server_access.h"
#include "support/await.h"
#include "support/test_https_server.h"

namespace {
// GoogleTest builds a new fixture for each test, so the recorded requests, the queued answers and
// the token start afresh, while the ServerAccess instance behind them stays the same.
class ServerAccessTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so no test works against a server
    // that did not start.
    void SetUp() override {
        // The CA has to be trusted before the first request, or the handshake with the test server
        // would be refused. It is added again for each test, which must leave a single entry.
        ASSERT_TRUE(ServerAccess::trustCaFile(TestCertificates::get().caFile));
        ASSERT_TRUE(server.start());
        // The lambda reads the member when it is called, so a test can change the token between
        // two requests. It holds a pointer to this fixture and must not outlive it.
        ServerAccess::instance().setTokenProvider([this] { return token; });
    }
    // The shared instance lives on after the fixture is destroyed; an empty provider replaces the
    // lambda that points into it.
    void TearDown() override { ServerAccess::instance().setTokenProvider({}); }
    // The path is appended to the origin as it stands, so it must begin with a slash and be
    // encoded already.
    QString url(const QString& path) const { return server.origin() + path; }

    TestHttpsServer server;
    // standardHeaders spells this value out as "Bearer tok"; the two must change together.
    std::optional<QString> token = QStringLiteral("tok");
};

// The expected headers in the order of sending. The lists are compared with ==, so a header in
// another place fails just as a missing one does.
HeaderList standardHeaders(bool bearer) {
    HeaderList headers{{"Accept", "application/json"}};
    // The token's header stands second, between Accept and Accept-Language; without it the other
    // four keep their order.
    if (bearer) headers.append(qMakePair(QByteArray("Authorization"), QByteArray("Bearer tok")));
    headers.append(qMakePair(QByteArray("Accept-Language"), QByteArray("ar")));
    headers.append(qMakePair(QByteArray("App-Version-Id"), QByteArray("1.0")));
    headers.append(qMakePair(QByteArray("X-Client-Type"), QByteArray("mobile")));
    return headers;
}
}  // namespace

TEST(ApiUrlEncoding, SegmentsAndQueryValuesCannotChangeTheRequestShape) {
    // An unescaped slash would split this one value into two path segments.
    EXPECT_EQ(url::encodeSegment(QStringLiteral("A/1 2")), QStringLiteral("A%2F1%202"));
    EXPECT_EQ(url::encodeSegment(QStringLiteral("ac me/1")), QStringLiteral("ac%20me%2F1"));
    EXPECT_EQ(url::encodeSegment(QStringLiteral("a-_.!~*'()z")), QStringLiteral("a-_.!~*'()z"));
    // Each of these has a meaning of its own in a URL: "?" would start the query and "#" the
    // fragment. The percent sign is escaped too, so a value that already holds "%2F" is taken
    // literally.
    EXPECT_EQ(url::encodeSegment(QStringLiteral("?#&=+%")), QStringLiteral("%3F%23%26%3D%2B%25"));
    // The letter is U+0641, the two bytes D9 81 in UTF-8, and each byte is escaped by itself.
    EXPECT_EQ(url::encodeSegment(QStringLiteral("ف")), QStringLiteral("%D9%81"));
    // A space becomes "+" in a query but "%20" in a segment. That is why a real plus sign in a
    // query value must become "%2B", as the next check shows.
    EXPECT_EQ(url::encodeQueryComponent(QStringLiteral("ali 12")), QStringLiteral("ali+12"));
    EXPECT_EQ(url::encodeQueryComponent(QStringLiteral("a+b&c=d")), QStringLiteral("a%2Bb%26c%3Dd"));
    // Pairs keep the order of the calls, and numbers are written as plain digits. A query whose
    // value is nullopt is dropped with its name, so the result ends at "ordering=asc" with no
    // trailing "&".
    const QString built = ApiUrl(QStringLiteral("https://t.example/api/v1"))
                              .path(QStringLiteral("/default/sales"))
                              .query(QStringLiteral("page"), 1)
                              .query(QStringLiteral("def_branch"), 3)
                              .query(QStringLiteral("ordering"), QStringLiteral("asc"))
                              .query(QStringLiteral("slider_mode"), std::nullopt);
    EXPECT_EQ(built, QStringLiteral("https://t.example/api/v1/default/sales?page=1&def_branch=3&ordering=asc"));
    // A dot segment would be folded away by the URL parser: the URL is refused as a whole.
    for (const QString& dots : {QStringLiteral("."), QStringLiteral("..")})
        EXPECT_TRUE(ApiUrl(QStringLiteral("https://t.example/api/v1")).path("/default/sales").segment(dots).path("/delete").text().isEmpty());
    // Only a segment that is exactly one or two dots is refused. Names that merely contain dots
    // are ordinary and stay unescaped.
    for (const QString& kept : {QStringLiteral("..."), QStringLiteral(".a"), QStringLiteral("a..")})
        EXPECT_EQ(ApiUrl(QStringLiteral("https://t.example")).segment(kept).text(), QStringLiteral("https://t.example/") + kept);
}

TEST_F(ServerAccessTest, ReadSendsTheFiveStandardHeadersInOrder) {
    server.enqueue(ScriptedAnswer::json(200, "[]"));
    // Without an Access argument the read carries the token, hence the expected list with the
    // bearer header below.
    const ResultMap map = awaitFuture(ServerAccess::instance().get(url("/api/v1/default/mybranches")));
    EXPECT_TRUE(result::ok(map));
    EXPECT_EQ(result::res(map), QStringLiteral("[]"));
    // A fatal check, because the lines after it index the list and would read past its end if
    // nothing had arrived.
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].method, "GET");
    EXPECT_EQ(server.requests[0].target, "/api/v1/default/mybranches");
    EXPECT_EQ(server.requests[0].applicationHeaders(), standardHeaders(true));
}

// Each call is awaited before the next, so the index in server.requests is the order of the calls:
// public read, sign-in, PATCH, DELETE, sign-out.
TEST_F(ServerAccessTest, RequestKindsCarryTheirMethodHeadersAndBody) {
    for (int i = 0; i < 5; ++i) server.enqueue(ScriptedAnswer::json(200, "{}"));
    auto& access = ServerAccess::instance();
    awaitFuture(access.get(url("/public"), Access::Public));
    awaitFuture(access.postForm(url("/api/v1/auth/login"),
                                {{QStringLiteral("user_code"), QStringLiteral("u1")},
                                 {QStringLiteral("password"), QStringLiteral("p&w d")}}));
    // "b" goes in before "a", and 3.0 is a whole number held as a double. The expected body
    // {"b":1,"a":3.0} thus shows that keys are not sorted and that the decimal is not lost.
    Json payload = Json::object();
    payload["b"] = 1;
    payload["a"] = 3.0;
    // The escaped slash must reach the server as "%2F", neither decoded into a separator nor
    // escaped once more into "%252F".
    awaitFuture(access.sendJson("PATCH", url("/api/v1/default/sales/7%2FA"), payload));
    awaitFuture(access.del(url("/api/v1/default/sales/1/delete")));
    awaitFuture(access.post(url("/api/v1/auth/logout")));
    ASSERT_EQ(server.requests.size(), 5);

    EXPECT_EQ(server.requests[0].applicationHeaders(), standardHeaders(false));

    EXPECT_EQ(server.requests[1].method, "POST");
    // The ampersand inside the password becomes "%26", so it cannot start a third pair, and its
    // space becomes "+".
    EXPECT_EQ(server.requests[1].body, "user_code=u1&password=p%26w+d");
    // An absent header reads as an empty array. The sign-in goes out without a token even though
    // the provider has one to give.
    EXPECT_EQ(server.requests[1].header("Authorization"), QByteArray());
    EXPECT_TRUE(server.requests[1].header("Content-Type").startsWith("application/x-www-form-urlencoded"));

    EXPECT_EQ(server.requests[2].method, "PATCH");
    EXPECT_EQ(server.requests[2].target, "/api/v1/default/sales/7%2FA");
    EXPECT_EQ(server.requests[2].body, R"({"b":1,"a":3.0})");
    // The body's label follows the five standard headers instead of standing among them.
    HeaderList withJson = standardHeaders(true);
    withJson.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    EXPECT_EQ(server.requests[2].applicationHeaders(), withJson);

    EXPECT_EQ(server.requests[3].method, "DELETE");
    EXPECT_EQ(server.requests[3].applicationHeaders(), standardHeaders(true));
    EXPECT_EQ(server.requests[4].method, "POST");
    // A POST without a body still states a length of 0 and has no Content-Type.
    EXPECT_TRUE(server.requests[4].body.isEmpty());
    EXPECT_EQ(server.requests[4].header("Content-Length"), "0");
    EXPECT_EQ(server.requests[4].applicationHeaders(), standardHeaders(true));
    // libcurl can add "Expect: 100-continue" by itself and then wait for the server before sending
    // the body. Indices 1 to 3 are the sign-in, the PATCH and the DELETE.
    for (int i = 1; i < 4; ++i) EXPECT_EQ(server.requests[i].header("Expect"), QByteArray()) << i;
}

// Each row is one scripted answer to one read. Status 200 gives the body as it is; any other
// status, 201 and 204 included, is a failure. Its text is the "message" of a JSON object if that
// is a string, even one of two spaces, which is not trimmed; a number, list, null, missing key,
// HTML page or empty body gives the fixed text.
TEST_F(ServerAccessTest, OnlyStatus200SucceedsAndTheMessageRuleHolds) {
    const struct {
        int status;
        QByteArray contentType;
        QByteArray body;
        bool ok;
        QString text;  // "res" when ok, else "msg"
    } cases[] = {
        {200, "application/json", R"({"a":1})", true, R"({"a":1})"},
        {201, "application/json", R"({"message":"Created"})", false, "Created"},
        {204, "application/json", "", false, failure::kSomethingWentWrong},
        {422, "application/json", R"({"message":"الرقم مطلوب"})", false, "الرقم مطلوب"},
        {500, "text/html", "<html><body>boom</body></html>", false, failure::kSomethingWentWrong},
        {400, "application/json", R"({"message":5})", false, failure::kSomethingWentWrong},
        {400, "application/json", R"({"message":["a"]})", false, failure::kSomethingWentWrong},
        {400, "application/json", R"({"message":null})", false, failure::kSomethingWentWrong},
        {401, "application/json", R"({"error":"x"})", false, failure::kSomethingWentWrong},
        {400, "application/json", R"(["message"])", false, failure::kSomethingWentWrong},
        {404, "application/json", R"({"message":"  "})", false, "  "},
        // A message keeps a leading U+FEFF, escaped or as its bytes; a body that begins with one is no JSON.
        {422, "application/json", R"({"message":"\uFEFF\u0641"})", false, QStringLiteral("\uFEFF\u0641")},
        {422, "application/json", "{\"message\":\"\xEF\xBB\xBFx\"}", false, QStringLiteral("\uFEFFx")},
        {422, "application/json", "\xEF\xBB\xBF{\"message\":\"x\"}", false, failure::kSomethingWentWrong},
        {422, "application/json; charset=utf-8", "\xEF\xBB\xBF{\"message\":\"x\"}", false, failure::kSomethingWentWrong},
    };
    for (const auto& c : cases) {
        // One answer is queued and used up in each turn, so a row cannot receive its neighbour's.
        // The empty last member stands for no extra headers.
        server.enqueue({c.status, c.contentType, c.body, {}});
        const ResultMap map = awaitFuture(ServerAccess::instance().get(url("/x")));
        EXPECT_EQ(result::ok(map), c.ok) << c.status << " " << c.body.constData();
        // The same column holds the expected body or the expected message, depending on ok.
        EXPECT_EQ(c.ok ? result::res(map) : result::msg(map), c.text) << c.status << " " << c.body.constData();
    }
}

TEST_F(ServerAccessTest, BodiesAreDecodedWithTheirCharset) {
    // The seven answers are served in the order they are queued, and the paths /1 to /7 below only
    // mirror that order. Moving an answer means moving its check too.
    server.enqueue({200, "application/json", QByteArray("\"\xd9\x81\""), {}});        // UTF-8 by default for JSON
    server.enqueue({200, "text/plain", QByteArray("caf\xe9"), {}});                    // Latin-1 otherwise
    server.enqueue({200, "text/plain; charset=utf-8", QByteArray("\xd9\x81"), {}});   // the named charset wins
    server.enqueue({200, "application/json; charset=\"nonsense-8\"", "{}", {}});        // an unknown charset fails
    server.enqueue({200, "text/plain; charset=utf-8", QByteArray("\xEF\xBB\xBFx"), {}}); // every character kept
    server.enqueue({200, "application/json", QByteArray("\xEF\xBB\xBF\"\xff\""), {}});  // the same as text
    server.enqueue({200, "application/json", QByteArray("\xEF\xBB\xBF\"x\""), {}});      // and as bytes
    auto& access = ServerAccess::instance();
    EXPECT_EQ(result::res(awaitFuture(access.get(url("/1")))), QStringLiteral("\"ف\""));
    EXPECT_EQ(result::res(awaitFuture(access.get(url("/2")))), QStringLiteral("café"));
    EXPECT_EQ(result::res(awaitFuture(access.get(url("/3")))), QStringLiteral("ف"));
    // The status is 200 and the body is valid JSON, yet the answer fails: text in an unknown
    // charset is not guessed at.
    EXPECT_EQ(result::msg(awaitFuture(access.get(url("/4")))), failure::kSomethingWentWrong);
    EXPECT_EQ(result::res(awaitFuture(access.get(url("/5")))), QStringLiteral("\uFEFFx"));
    // The byte FF cannot occur in UTF-8, so it becomes U+FFFD, while the leading U+FEFF survives.
    // The last answer has no such byte and keeps its mark as well.
    EXPECT_EQ(result::res(awaitFuture(access.get(url("/6")))), QStringLiteral("\uFEFF\"\ufffd\""));
    EXPECT_EQ(result::res(awaitFuture(access.get(url("/7")))), QStringLiteral("\uFEFF\"x\""));
}

// A JSON answer in valid UTF-8 is handed over as its bytes, with the room the reader needs to read
// them in place; any other answer as its text.
TEST_F(ServerAccessTest, JsonAnswersStayBytesWithReadingRoom) {
    // The charset is named in capitals here and must still count as UTF-8.
    server.enqueue({200, "application/json; charset=UTF-8", QByteArray("{\"a\":\"\xd9\x81\"}"), {}});
    server.enqueue({200, "application/json", QByteArray("\"\xff\""), {}});  // not UTF-8: read as text, as before
    server.enqueue({200, "application/json; charset=iso-8859-1", QByteArray("\"caf\xe9\""), {}});
    auto& access = ServerAccess::instance();
    const ResultMap utf8 = awaitFuture(access.get(url("/1")));
    const QVariant kept = utf8.value(QStringLiteral("res"));
    // result::res gives a string for both forms, so only the type of the stored value tells
    // whether the answer stayed bytes.
    ASSERT_EQ(kept.typeId(), QMetaType::QByteArray);
    QByteArray bytes = kept.toByteArray();
    EXPECT_EQ(bytes, QByteArray("{\"a\":\"\xd9\x81\"}"));
    // toByteArray shares the stored buffer instead of copying it, so this measures the room the
    // answer came with. Anything that detached the array first would measure a new allocation
    // instead.
    EXPECT_GE(bytes.data_ptr().freeSpaceAtEnd(), json::kReadingRoom);
    EXPECT_EQ(result::res(utf8), QStringLiteral(R"({"a":"ف"})"));
    const ResultMap invalid = awaitFuture(access.get(url("/2")));
    EXPECT_EQ(invalid.value(QStringLiteral("res")).typeId(), QMetaType::QString);
    EXPECT_EQ(result::res(invalid), QStringLiteral("\"\ufffd\""));
    EXPECT_EQ(result::res(awaitFuture(access.get(url("/3")))), QStringLiteral("\"café\""));
    // The bytes are still there unchanged after result::res has read the same map as text.
    EXPECT_EQ(*result::body(utf8), bytes);
}

// Three ways to get no answer: a port nobody listens on, a URL without a host, and text that is no
// URL. The future must still finish in each case, with the same text for the user.
TEST_F(ServerAccessTest, UnreachableOrMalformedTargetsGiveTheFixedText) {
    QTcpServer closed;
    // Port 0 lets the system choose a free port. Closing the listener then leaves a number at
    // which a connection finds nobody.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    auto& access = ServerAccess::instance();
    for (const QString& target : {QStringLiteral("https://127.0.0.1:%1/x").arg(port), QStringLiteral("https:///api/v1/x"),
                                  QStringLiteral("not a url")}) {
        const ResultMap map = awaitFuture(access.get(target));
        EXPECT_FALSE(result::ok(map)) << target.toStdString();
        EXPECT_EQ(result::msg(map), failure::kSomethingWentWrong);
    }
}

namespace {
// One operation of each transport: the reads go through Qt, the writes through libcurl.
struct Operation {
    // More than a label: the tests pick operations by this text, either exactly or by the word
    // "read". A new write must not contain that word, or the tests for writes would skip it.
    const char* name;
    std::function<QFuture<ResultMap>(const QString& url)> call;
};
// Built once and shared. An operation added here joins each test that loops over the table, so it
// must obey the rules for failures, redirects and certificates that those tests check.
const std::vector<Operation>& readsAndWrites() {
    static const std::vector<Operation> operations{
        {"read", [](const QString& u) { return ServerAccess::instance().get(u); }},
        {"public read", [](const QString& u) { return ServerAccess::instance().get(u, Access::Public); }},
        {"sign-in", [](const QString& u) {
             return ServerAccess::instance().postForm(u, {{QStringLiteral("user_code"), QStringLiteral("u")}});
         }},
        {"sign-out", [](const QString& u) { return ServerAccess::instance().post(u); }},
        {"store", [](const QString& u) { return ServerAccess::instance().sendJson("POST", u, Json::object()); }},
        {"update", [](const QString& u) { return ServerAccess::instance().sendJson("PATCH", u, Json::object()); }},
        {"gold-lock update", [](const QString& u) { return ServerAccess::instance().sendJson("PUT", u, Json::object()); }},
        {"delete", [](const QString& u) { return ServerAccess::instance().del(u); }},
        {"raw store", [](const QString& u) {
             // sendRaw yields a RawReply; toResultMap turns it into the form the other operations
             // give, so one set of checks fits them all.
             return ServerAccess::instance()
                 .sendRaw("POST", u, OutgoingBody::json(Json::object(), true))
                 .then(&ServerAccess::toResultMap);
         }},
    };
    return operations;
}
}  // namespace

TEST_F(ServerAccessTest, TheTokenNeverFollowsARedirectToAnotherOrigin) {
    // "localhost" is another origin than "127.0.0.1", though the same server answers both.
    const QByteArray elsewhere = QStringLiteral("https://localhost:%1/stolen").arg(server.serverPort()).toUtf8();
    // The other origin would answer 200, so a redirect that was followed shows up twice: as a
    // success and as a second recorded request.
    server.setHandler([&](const RecordedRequest& r) {
        if (r.target == "/stolen") return ScriptedAnswer::json(200, "{}");
        return ScriptedAnswer{302, "application/json", "{}", {{"Location", elsewhere}}};
    });
    for (const Operation& op : readsAndWrites()) {
        // These two carry no token, so the rule does not bind them.
        if (QByteArray(op.name) == "public read" || QByteArray(op.name) == "sign-in") continue;
        // Emptied for each operation, so that the count below belongs to it alone.
        server.requests.clear();
        const ResultMap map = awaitFuture(op.call(url("/api/v1/default/mybranches")));
        EXPECT_FALSE(result::ok(map)) << op.name;
        EXPECT_EQ(result::msg(map), failure::kSomethingWentWrong) << op.name;
        ASSERT_EQ(server.requests.size(), 1) << op.name;
        EXPECT_EQ(server.requests[0].target, "/api/v1/default/mybranches") << op.name;
    }
}

// A broken transfer after the status line is a failure, never an answer, for reads and writes alike.
TEST_F(ServerAccessTest, ABrokenTransferIsAFailureNeverAnAnswer) {
    const QByteArray plainHttp = QStringLiteral("http://127.0.0.1:%1/moved").arg(server.serverPort()).toUtf8();
    const struct {
        const char* name;
        ScriptedAnswer answer;
    } breaks[] = {
        {"body cut short of its length", ScriptedAnswer::cutShort(200, "application/json", R"([{"id":1}])")},
        {"error body cut short", ScriptedAnswer::cutShort(422, "application/json", R"({"message":"x"})")},
        {"redirect to http", {302, "application/json", R"({"message":"moved"})", {{"Location", plainHttp}}}},
        {"endless redirects", {302, "application/json", R"({"message":"again"})", {{"Location", "/loop"}}}},
    };
    for (const auto& broken : breaks) {
        // A handler and not a queue, because the redirect loop takes as many answers as the client
        // is willing to follow.
        server.setHandler([&](const RecordedRequest&) { return broken.answer; });
        for (const Operation& op : readsAndWrites()) {
            const ResultMap map = awaitFuture(op.call(url("/api/v1/x")));
            EXPECT_FALSE(result::ok(map)) << broken.name << ", " << op.name;
            EXPECT_EQ(result::msg(map), failure::kSomethingWentWrong) << broken.name << ", " << op.name;
        }
    }
}

// Qt's channel would send the request again on a new connection; a write goes out once and fails.
TEST_F(ServerAccessTest, AWriteMetByAResetIsSentOnceAndFails) {
    server.setHandler([](const RecordedRequest&) { return ScriptedAnswer::reset(); });
    for (const Operation& op : readsAndWrites()) {
        // Both reads are left out, since their transport may repeat a request by itself.
        if (QByteArray(op.name).contains("read")) continue;
        server.requests.clear();
        const ResultMap map = awaitFuture(op.call(url("/api/v1/default/sales")));
        EXPECT_FALSE(result::ok(map)) << op.name;
        EXPECT_EQ(result::msg(map), failure::kSomethingWentWrong) << op.name;
        // The server records the request before it resets the connection, so a second attempt
        // would make this 2.
        EXPECT_EQ(server.requests.size(), 1) << op.name;
    }
}

// Writes may share TLS sessions, never a connection: each write goes out on a connection of its own,
// which resumes the session the server gave an earlier one (the first makes a full handshake), and
// when another server takes over the same origin, one that no trusted CA vouches for, the session is
// not taken there and the next write is refused before anything is sent.
TEST_F(ServerAccessTest, EveryWriteOpensAVerifiedConnectionOfItsOwn) {
    server.setHandler([](const RecordedRequest&) { return ScriptedAnswer::json(200, "{}"); });
    // The connections used so far, kept across the loop. While it is empty the write is the first
    // one and must not resume a session; from the second on it must.
    QList<int> connections;
    for (const Operation& op : readsAndWrites()) {
        const QByteArray name(op.name);
        if (name.contains("read")) continue;
        server.requests.clear();
        EXPECT_TRUE(result::ok(awaitFuture(op.call(url("/api/v1/x"))))) << op.name;
        ASSERT_EQ(server.requests.size(), 1) << op.name;
        EXPECT_FALSE(connections.contains(server.requests[0].connection)) << op.name;
        EXPECT_EQ(server.requests[0].resumedSession, !connections.isEmpty()) << op.name;
        // Added only after both checks: any earlier, the connection would be found in the list and
        // the first write would be expected to resume.
        connections << server.requests[0].connection;
    }
    // Keeps the loop from passing on too few writes if the table or the name filter changes.
    EXPECT_GE(connections.size(), 6);

    const quint16 port = server.serverPort();
    // The port must be released before the second server can listen on it, and it must be the same
    // port for the origin to stay the same.
    server.close();
    TestHttpsServer impostor(TestHttpsServer::Identity::Untrusted);
    ASSERT_TRUE(impostor.listen(QHostAddress::LocalHost, port));
    impostor.setHandler([](const RecordedRequest&) { return ScriptedAnswer::json(200, "{}"); });
    // Confirms the premise: with another origin text, no earlier session would be in question and
    // the check would prove nothing.
    ASSERT_EQ(impostor.origin(), QStringLiteral("https://127.0.0.1:%1").arg(port));
    const ResultMap map = awaitFuture(ServerAccess::instance().sendJson("POST", impostor.origin() + "/api/v1/x", Json::object()));
    EXPECT_FALSE(result::ok(map));
    // Nothing was recorded, so the refusal came before the request, with its token and body, was
    // sent.
    EXPECT_TRUE(impostor.requests.isEmpty());
}

// The writes keep their trust store from one connection to the next; a CA added between two writes
// is trusted from the next one on, next to those added before.
TEST_F(ServerAccessTest, ACaAddedBetweenWritesIsTrustedFromTheNextWrite) {
    TestHttpsServer other(TestHttpsServer::Identity::OfTheSecondCa);
    ASSERT_TRUE(other.start());
    for (TestHttpsServer* s : {&server, &other}) s->setHandler([](const RecordedRequest&) { return ScriptedAnswer::json(200, "{}"); });
    auto writeTo = [](const TestHttpsServer& to) {
        return result::ok(awaitFuture(ServerAccess::instance().sendJson("POST", to.origin() + "/api/v1/x", Json::object())));
    };
    // This write comes first so that a trust store without the second CA is already in use when
    // the CA is added.
    EXPECT_TRUE(writeTo(server));
    // This refusal needs a process in which the second CA has not been added yet.
    EXPECT_FALSE(writeTo(other));
    EXPECT_TRUE(other.requests.isEmpty());

    ASSERT_TRUE(ServerAccess::trustCaFile(TestCertificates::secondCa().caFile));
    EXPECT_TRUE(writeTo(other));
    EXPECT_EQ(other.requests.size(), 1);
    // Adding the second CA must extend the store, not replace it, so the first server has to stay
    // reachable.
    EXPECT_TRUE(writeTo(server));
}

// In each part the first queued answer is the redirect and the second goes to the request that
// follows it, so two recorded requests mean the redirect was followed.
TEST_F(ServerAccessTest, WritesFollowRedirectsOnTheirOwnOriginOnly) {
    // 307 keeps the method and the body; 303 continues as a GET without body or label.
    server.enqueue({307, "application/json", "{}", {{"Location", "/api/v1/moved"}}});
    server.enqueue(ScriptedAnswer::json(200, R"({"ok":1})"));
    Json payload = Json::object();
    payload["a"] = 1;
    ResultMap map = awaitFuture(ServerAccess::instance().sendJson("PATCH", url("/api/v1/x"), payload));
    // The result is the final answer's body, not the "{}" that came with the redirect.
    EXPECT_EQ(result::res(map), R"({"ok":1})");
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_EQ(server.requests[1].method, "PATCH");
    EXPECT_EQ(server.requests[1].target, "/api/v1/moved");
    EXPECT_EQ(server.requests[1].body, R"({"a":1})");
    // On the same origin the whole list is repeated, token and Content-Type included.
    EXPECT_EQ(server.requests[1].applicationHeaders(), server.requests[0].applicationHeaders());

    server.requests.clear();
    server.enqueue({303, "application/json", "{}", {{"Location", "/api/v1/seen"}}});
    server.enqueue(ScriptedAnswer::json(200, "{}"));
    map = awaitFuture(ServerAccess::instance().sendJson("POST", url("/api/v1/x"), payload));
    EXPECT_TRUE(result::ok(map));
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_EQ(server.requests[1].method, "GET");
    EXPECT_TRUE(server.requests[1].body.isEmpty());
    // The token stays because the origin is the same, while Content-Type goes together with the
    // body it described.
    EXPECT_EQ(server.requests[1].applicationHeaders(), standardHeaders(true));

    // The sign-in carries no token: it may follow another https origin.
    server.requests.clear();
    const QByteArray elsewhere = QStringLiteral("https://localhost:%1/api/v1/auth/login").arg(server.serverPort()).toUtf8();
    server.enqueue({307, "application/json", "{}", {{"Location", elsewhere}}});
    server.enqueue(ScriptedAnswer::json(200, "{}"));
    map = awaitFuture(ServerAccess::instance().postForm(url("/api/v1/auth/login"), {{QStringLiteral("user_code"), QStringLiteral("u")}}));
    EXPECT_TRUE(result::ok(map));
    EXPECT_EQ(server.requests.size(), 2);
}

TEST_F(ServerAccessTest, AServerNoTrustedCertificateVouchesForIsNeverAnswered) {
    TestHttpsServer impostor(TestHttpsServer::Identity::Untrusted);
    ASSERT_TRUE(impostor.start());
    impostor.setHandler([](const RecordedRequest&) { return ScriptedAnswer::json(200, "{}"); });
    for (const Operation& op : readsAndWrites()) {
        const ResultMap map = awaitFuture(op.call(impostor.origin() + "/api/v1/x"));
        EXPECT_FALSE(result::ok(map)) << op.name;
    }
    // Checked once after the loop: over all the operations, no request reached the server, so each
    // refusal came during the handshake.
    EXPECT_TRUE(impostor.requests.isEmpty());
}

TEST_F(ServerAccessTest, TheTokenIsReadWhenEachRequestIsBuilt) {
    server.setHandler([](const RecordedRequest&) { return ScriptedAnswer::json(200, "{}"); });
    awaitFuture(ServerAccess::instance().get(url("/a")));
    // Changed between two requests with no new setTokenProvider call. A token stored at the first
    // request would send "Bearer tok" twice.
    token = QStringLiteral("next");
    awaitFuture(ServerAccess::instance().get(url("/b")));
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_EQ(server.requests[0].header("Authorization"), "Bearer tok");
    EXPECT_EQ(server.requests[1].header("Authorization"), "Bearer next");
}

// The extra CA is trusted besides the platform's roots, never instead of them: a tenant on a public
// certificate stays reachable when a private directory's CA is added. A server whose certificate
// names a platform root as its issuer is checked against that very root, by reads and writes alike,
// and refused for its signature (without the roots it would only be of an unknown issuer).
TEST_F(ServerAccessTest, AnExtraCaKeepsThePlatformRootsTrusted) {
    // An empty certificate path means no platform root was found to borrow a name from, so there
    // is nothing to check here.
    if (TestCertificates::underAPlatformRootsName().certFile.isEmpty()) GTEST_SKIP() << "this machine has no platform roots";
    ASSERT_TRUE(ServerAccess::trustCaFile(TestCertificates::get().caFile));  // added again: no change
    const QList<QSslCertificate> trusted = QSslConfiguration::defaultConfiguration().caCertificates();
    // SetUp has already added this CA, so a second entry would show up as a count of 2. value(0)
    // gives a null certificate if the file yields none, where indexing would read out of range.
    EXPECT_EQ(trusted.count(QSslCertificate::fromPath(TestCertificates::get().caFile).value(0)), 1);

    TestHttpsServer impostor(TestHttpsServer::Identity::UnderAPlatformRootsName);
    ASSERT_TRUE(impostor.start());
    impostor.setHandler([](const RecordedRequest&) { return ScriptedAnswer::json(200, "{}"); });
    // The reads say why as Qt does; the writes give OpenSSL's first error, which for a signature
    // checked against the root's key comes from the check itself. Without the roots, both would
    // find no issuer.
    const RawReply read = awaitFuture(ServerAccess::instance().sendRaw("GET", impostor.origin() + "/api/v1/x"));
    EXPECT_FALSE(read.reached);
    // The expected words are taken from Qt itself, so the check does not depend on their exact
    // wording.
    EXPECT_TRUE(read.errorText.contains(QSslError(QSslError::CertificateSignatureFailed).errorString())) << qPrintable(read.errorText);
    const RawReply write = awaitFuture(ServerAccess::instance().sendRaw("POST", impostor.origin() + "/api/v1/x"));
    EXPECT_FALSE(write.reached);
    // Needed for the next check, since an empty text would also not contain the unknown-issuer
    // message.
    EXPECT_FALSE(write.errorText.isEmpty());
    EXPECT_FALSE(write.errorText.contains(QString::fromUtf8(X509_verify_cert_error_string(X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY))))
        << qPrintable(write.errorText);
    EXPECT_TRUE(impostor.requests.isEmpty());
}
