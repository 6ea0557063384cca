#include <gtest/gtest.h>

#include <QStringList>
#include <QThread>
#include <functional>
#include <iterator>
#include <random>

#include "platform/json_limits.h"
#include "platform/json_reader.h"
#include "platform/key_table.h"
#include "platform/utf8_text.h"

namespace {

// The text form the reader gives for the value of "v", and for the value as the whole answer.
QString fieldText(const QByteArray& object) {
    QString text;
    json::Document(object).read([&](const json::Value& root) {
        root.forEachField([&](std::string_view, const json::Value& v) { text = v.text(); });
    });
    return text;
}

QString rootText(const QByteArray& value) {
    return json::Document(value).decode([](const json::Value& root) { return root.text(); });
}

// The bytes as the HTTP layer hands them over, with the reader's room after them, read where they
// lie. The room holds quotes, backslashes and braces: nothing may depend on what follows the answer.
QByteArray withRoom(const QByteArray& text) {
    QByteArray bytes = text + QByteArray(json::kReadingRoom + 16, '"');
    for (qsizetype i = text.size(); i < bytes.size(); i += 3) bytes[i] = i % 2 ? '\\' : '{';
    bytes.resize(text.size());
    return bytes;
}

bool readerRefuses(const QByteArray& text) {
    try {
        json::Document document(text);
        document.read([](const json::Value&) {});  // nothing read: all of it is checked all the same
        return false;
    } catch (const json::ReadError&) {
        return true;
    }
}

// A model's way of reading: every list counted first, every value read as text (or, as report
// rows keep them, taken as its token in the answer, through either way of walking an object's
// fields), every object walked field by field.
// As rows are read, the objects of one list share the fields they are read into.
enum class Reading { Texts, Tokens, FieldTokens, RowTokens };
void readAll(const json::Value& value, Reading way = Reading::Texts, json::FieldTokens* rows = nullptr) {
    if (way == Reading::FieldTokens && value.isObject()) {
        value.forEachFieldToken([](std::string_view, std::string_view) {},
                                [way](std::string_view, const json::Value& member) { readAll(member, way); });
    } else if (way == Reading::RowTokens && value.isObject()) {
        json::FieldTokens own;
        value.readFieldTokens(rows ? *rows : own, [way](std::string_view, const json::Value& member) { readAll(member, way); });
    } else if (value.isArray() || value.isObject()) {
        value.memberCount();
        json::FieldTokens members;
        value.forEachMember([&](const json::Value& member) { readAll(member, way, &members); });
    } else if (way != Reading::Texts) {
        value.scalarToken();
    } else {
        value.text();
    }
}

bool readerRefusesRead(const QByteArray& text, Reading way = Reading::Texts) {
    try {
        json::Document(text).read([way](const json::Value& root) { readAll(root, way); });
        return false;
    } catch (const json::ReadError&) {
        return true;
    }
}
bool readerRefusesTokens(const QByteArray& text) { return readerRefusesRead(text, Reading::Tokens); }
bool readerRefusesFieldTokens(const QByteArray& text) { return readerRefusesRead(text, Reading::FieldTokens); }
bool readerRefusesRowTokens(const QByteArray& text) { return readerRefusesRead(text, Reading::RowTokens); }

// Every key and scalar token of the answer's objects as rows or as fields are read ("key=token", or
// "key=" where a nested member is handed out), and after each object whether it had the keys of the
// object before it in the same list.
struct ReaderTestKeysBefore {
    bool any = false;
    std::vector<std::string> keys;
};
std::vector<std::string> tokensOf(const QByteArray& text, Reading way) {
    std::vector<std::string> out;
    std::function<void(const json::Value&, json::FieldTokens*, ReaderTestKeysBefore*)> walk =
        [&](const json::Value& value, json::FieldTokens* rows, ReaderTestKeysBefore* before) {
            if (value.isArray()) {
                json::FieldTokens members;
                ReaderTestKeysBefore keys;
                value.forEachElement([&](const json::Value& element) { walk(element, &members, &keys); });
            } else if (!value.isObject()) {
                out.push_back(std::string(value.scalarToken()));
            } else if (way == Reading::RowTokens) {
                json::FieldTokens own;
                json::FieldTokens& fields = rows ? *rows : own;
                value.readFieldTokens(fields, [&](std::string_view key, const json::Value& member) {
                    out.push_back(std::string(key) + "=");
                    walk(member, nullptr, nullptr);
                });
                for (qsizetype i = 0; i < fields.size(); ++i)
                    if (!fields.token(i).empty()) out.push_back(std::string(fields.key(i)) + "=" + std::string(fields.token(i)));
                out.push_back(fields.sameKeys() ? "same keys" : "new keys");
            } else {
                std::vector<std::string> keys, scalars;
                value.forEachFieldToken(
                    [&](std::string_view key, std::string_view token) {
                        keys.emplace_back(key);
                        scalars.push_back(std::string(key) + "=" + std::string(token));
                    },
                    [&](std::string_view key, const json::Value& member) {
                        keys.emplace_back(key);
                        out.push_back(std::string(key) + "=");
                        walk(member, nullptr, nullptr);
                    });
                out.insert(out.end(), scalars.begin(), scalars.end());
                out.push_back(before && before->any && before->keys == keys ? "same keys" : "new keys");
                if (before) *before = {true, keys};
            }
        };
    json::Document(text).read([&](const json::Value& root) { walk(root, nullptr, nullptr); });
    return out;
}

bool treeRefuses(const QByteArray& text) {
    try {
        json::parse(text);
        return false;
    } catch (...) {
        return true;
    }
}

}  // namespace

// The reader gives the text form, and the kept tree, that the tree library gives (for numbers that
// a double holds; longer ones keep their digits, below).
TEST(JsonReader, TextFormsAreTheTreesOwn) {
    const char* values[] = {
        // the numbers as the server writes them
        "7", "12.5", "3.0", "1e3", "-0.0", "-0", "0", "1.10", "100.0", "-12.50", "4.35", "1E+2", "2.5e-3",
        "123456.789e3", "0.1", "0.30000000000000004", "0.000001", "1e-7", "-1e-7", "1e20", "1e21",
        // whole numbers at and beyond the 64-bit edges
        "9007199254740993", "9223372036854775807", "-9223372036854775808", "18446744073709551615",
        // everything else
        "true", "false", "null", R"("3.0")", R"("")", R"("نص عربي")", R"("a\"b\\c\u0041\n\t\/")", R"("\ud83d\ude00")",
        R"([1, 2.0, "x", null, [true]])", R"({"b": 1, "a": {"c": [null, 1e3]}, "b2": "\u00e9"})", "[]", "{}"};
    for (const char* v : values) {
        const QByteArray object = QByteArray(R"({"v": )") + v + "}";
        const QString expected = json::textAt(json::parse(object), "v");
        EXPECT_EQ(fieldText(object), expected) << v;
        EXPECT_EQ(fieldText(withRoom(object)), expected) << v;
        EXPECT_EQ(rootText(QByteArray(v)), expected) << v;
        EXPECT_EQ(rootText(withRoom(QByteArray(v))), expected) << v;
        const Json kept = json::Document(object).decode([](const json::Value& root) { return root.toJson(); });
        EXPECT_EQ(kept.dump(), json::parse(object).dump()) << v;
    }
}

// A number's text form is written from its own characters: every digit kept, trailing zeros of the
// fraction dropped, an exponent written out, ".0" on a whole value that is not a plain integer.
TEST(JsonReader, NumbersKeepEveryDigit) {
    const struct {
        const char* number;
        const char* text;
    } cases[] = {
        {"7", "7"}, {"3.0", "3.0"}, {"1e3", "1000.0"}, {"2.50", "2.5"}, {"-0.0", "-0.0"}, {"-0", "0"},
        {"0.000", "0.0"}, {"1.2e-6", "0.0000012"}, {"1.2e-7", "1.2e-7"}, {"0.00000012", "1.2e-7"},
        {"1e21", "1e+21"}, {"1.5E+22", "1.5e+22"}, {"-123.4500e2", "-12345.0"}, {"1e-400", "1e-400"},
        // balances and VAT amounts longer than a double holds
        {"12345678901234.0005", "12345678901234.0005"},
        {"1234567890123456.785", "1234567890123456.785"},
        {"-98765432109876543.21", "-98765432109876543.21"},
        {"0.1000000000000000055511151231257827", "0.1000000000000000055511151231257827"},
        {"9007199254740993.0", "9007199254740993.0"},
        {"123456789012345678901.0", "123456789012345678901.0"},
        {"1234567890123456789012.5", "1.2345678901234567890125e+21"},
        {"12345678901234567890123456789012345678.25", "1.234567890123456789012345678901234567825e+37"},
        {"1234567890123.4567890123e2", "123456789012345.67890123"},
        // whole numbers beyond 64 bits
        {"18446744073709551616", "18446744073709551616.0"}, {"-9223372036854775809", "-9223372036854775809.0"},
        {"123456789012345678901234567890", "1.2345678901234567890123456789e+29"},
    };
    for (const auto& c : cases) {
        const QByteArray object = QByteArray(R"({"v": )") + c.number + "}";
        EXPECT_EQ(fieldText(object), c.text) << c.number;
        EXPECT_EQ(fieldText(withRoom(object)), c.text) << c.number;
        EXPECT_EQ(rootText(QByteArray(c.number)), c.text) << c.number;
        EXPECT_EQ(rootText(withRoom(QByteArray(c.number))), c.text) << c.number;
    }
}

TEST(JsonReader, RefusesWhatTheTreeRefuses) {
    const char* answers[] = {
        "", "  ", "<html>", R"({"a":1)", R"({"data": [{"bond_num": "1"}, {"bond_)", R"(["abc)", R"({"a":1}x)",
        R"({"a":1}})", "[1]]", "[1,]", "[,1]", "[1 2]", R"({"a" 1})", R"({"a":1,})", R"({"a":1 "b":2})", "{1:2}",
        R"({"a":[}]})", "[tru]", "[nul]", "[falsey]", "[01]", "[1.]", "[-]", "[1e]", "[+1]", "[.5]", "[1e400]",
        "[-1e400]", R"(["a\qb"])", "[\"a\tb\"]", R"({"a\qb":1})", R"(["\ud800"])", "5 5", R"("x" y)", "\xff",
        "[\"\xc3\x28\"]",
        // deep inside a value that nobody reads
        R"({"data":[{"ignored":{"deeper":[1,2,{"c":falsy}]}}]})", R"({"data":[{"ignored":[1,2,]}]})",
        // a text where a key or a comma belongs, read or not, and whatever follows it
        R"({"net_total_creditor": "7": 1, "net_total_debit": 100}})", R"({"a": "7": 1})", R"({"a": "7": 1}})",
        R"({"a": "x": "y", "b": 2})", R"({"a": "7": 1})", R"([{"a": "7": 1}])", R"(["7": 1])",
        R"({"a": "7" "b": 1})", R"({"a": {"b": "c": 1}})", R"({"a": 7: 1})", R"({"a": true: 1})",
        R"({"a": null: 1})", R"({"a": [1]: 1})", R"({"a": {}: 1})"};
    for (const char* answer : answers) {
        EXPECT_TRUE(treeRefuses(QByteArray(answer))) << answer;  // the rule the reader keeps
        EXPECT_TRUE(readerRefuses(QByteArray(answer))) << answer;
        EXPECT_TRUE(readerRefuses(withRoom(QByteArray(answer)))) << answer;
        EXPECT_TRUE(readerRefusesRead(QByteArray(answer))) << answer;
        EXPECT_TRUE(readerRefusesRead(withRoom(QByteArray(answer)))) << answer;
        EXPECT_TRUE(readerRefusesTokens(withRoom(QByteArray(answer)))) << answer;
        EXPECT_TRUE(readerRefusesRowTokens(withRoom(QByteArray(answer)))) << answer;
    }
    // No JSON text holds a NUL byte: the tree library alone would end the text there.
    for (const QByteArray& answer : {QByteArray("[]\0 junk", 8), QByteArray("{\"a\":1}\0", 8), QByteArray("[\0]", 3),
                                     QByteArray("\"a\0\"", 4), QByteArray("1\0", 2)}) {
        EXPECT_TRUE(treeRefuses(answer)) << answer.toHex().constData();
        EXPECT_THROW(json::parse(QString::fromLatin1(answer)), Json::exception) << answer.toHex().constData();
        EXPECT_TRUE(readerRefuses(answer)) << answer.toHex().constData();
        EXPECT_TRUE(readerRefusesRead(answer)) << answer.toHex().constData();
    }
    EXPECT_FALSE(readerRefuses(QByteArray(" \n{\"a\": [1, {\"b\": null}]}\t ")));
    EXPECT_FALSE(readerRefuses(QByteArray("\"only text\"")));
}

TEST(JsonReader, FieldsInTheAnswersOrderAndEachValueReadOnce) {
    json::Document document(QString::fromUtf8(R"({"zeta": 1, "alpha": [2, 3], "mi\u0064": {"x": "y"}, "nul": null})"));
    QStringList seen;
    document.read([&](const json::Value& root) {
        root.forEachField([&](std::string_view key, const json::Value& value) {
            seen << QString::fromUtf8(key.data(), qsizetype(key.size()));
            if (key == "alpha") {
                value.forEachElement([&](const json::Value& n) { seen << n.text(); });
                EXPECT_THROW(value.text(), json::ReadError);  // already read
            } else if (key == "mid") {
                EXPECT_THROW(value.forEachElement([](const json::Value&) {}), json::ReadError);  // not an array
                EXPECT_THROW(value.boolean(), json::ReadError);
                EXPECT_EQ(value.text(), R"({"x":"y"})");
            }
        });
    });
    EXPECT_EQ(seen, (QStringList{"zeta", "alpha", "2", "3", "mid", "nul"}));
    // A document may be read again, and one may be read while another is being read.
    const QString again = document.decode([](const json::Value& root) {
        QString text;
        root.forEachField([&](std::string_view key, const json::Value& value) {
            if (key == "zeta") text = value.text() + json::Document(QByteArray(R"(["inner"])")).decode([](const json::Value& v) {
                return v.text();
            });
        });
        return text;
    });
    EXPECT_EQ(again, R"(1["inner"])");
}

// Rows read one after another into the same fields: a key written as the one at its place in the
// row before is known without being read again, and any other key (longer, shorter, escaped, or
// a row with fewer or more keys) is read as written.
TEST(JsonReader, RowsReadIntoTheSameFieldsKeepTheirOwnKeys) {
    const QByteArray answer = withRoom(R"([{"ab": 1, "c": "x"}, {"ab": 2, "c": "y"}, {"abc": 3, "c": "z"}, {"a": 4},
        {"a\u0062": 5, "c": null}, {"ab": [6], "c": true}, {"ab": 7, "c": "w", "d": -0.5}, {}, {}, {"a\"": 8}, {"a\"": 9},
        {"ab": 1, "c": 2}, {"ab": 3, "d": "\u0041"}, {"ab": 4, "d": [5]}, {"ab": 6, "d": 7}, {"ab": 8, "d": 9 , "e": 1}])");
    struct Expected {
        const char* fields;  // key=token, ...
        bool same;
    };
    const std::vector<Expected> expected{
        {"ab=1,c=\"x\"", false}, {"ab=2,c=\"y\"", true},         {"abc=3,c=\"z\"", false},
        {"a=4", false},        {"ab=5,c=null", false},         {"ab=[6],c=true", true},
        {"ab=7,c=\"w\",d=-0.5", false}, {"", false},  {"", true}, {"a\"=8", false}, {"a\"=9", true},
        // a key that differs before a value that needs the escapes read, a nested member, plain rows again
        {"ab=1,c=2", false}, {"ab=3,d=\"\\u0041\"", false}, {"ab=4,d=[5]", true}, {"ab=6,d=7", true},
        {"ab=8,d=9,e=1", false}};
    std::vector<Expected> seen;
    std::vector<std::string> texts;
    json::Document(answer).read([&](const json::Value& root) {
        json::FieldTokens fields;
        root.forEachElement([&](const json::Value& row) {
            std::string nestedText;
            row.readFieldTokens(fields, [&](std::string_view, const json::Value& v) { nestedText = v.text().toStdString(); });
            std::string text;
            for (qsizetype i = 0; i < fields.size(); ++i) {
                const std::string_view token = fields.token(i);
                text += (i ? "," : "") + std::string(fields.key(i)) + "=" + (token.empty() ? nestedText : std::string(token));
            }
            texts.push_back(text);
            seen.push_back({nullptr, fields.sameKeys()});
        });
    });
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(texts[i], expected[i].fields) << i;
        EXPECT_EQ(seen[i].same, expected[i].same) << i;
    }
}

// Rows with arrays and objects among their scalars give the same keys, tokens and members read as
// rows as read field by field: one member or many, small or long, plain or holding escapes.
TEST(JsonReader, RowsWithNestedMembersGiveWhatTheirFieldsGive) {
    QByteArray many = "{";
    for (int i = 0; i < 10; ++i) many += "\"m" + QByteArray::number(i) + "\": [" + QByteArray::number(i) + "], ";
    many += "\"end\": 1}";
    QByteArray longList = "[";
    for (int i = 0; i < 400; ++i) longList += QByteArray::number(i) + ",";
    longList += "{}]";
    const QByteArray answers[] = {
        R"([{"a": 1, "card": {"c": {"r": 21}}, "b": "x"}, {"a": 2, "card": {"c": {"r": 18}}, "b": "y"}])",
        R"([{"card": {}, "t": [[], [[1]], {"k": "\u0041"}], "z": null}, {"card": [], "t": 5, "z": {"e\"": 2}}])",
        "[" + many + "," + many + "]",
        R"([{"a": 1, "long": )" + longList + R"(, "b": 2}, {"a": 3, "long": [], "b": 4}])",
    };
    for (const QByteArray& answer : answers)
        for (const QByteArray& bytes : {answer, withRoom(answer)})
            EXPECT_EQ(tokensOf(bytes, Reading::RowTokens), tokensOf(bytes, Reading::FieldTokens)) << answer.constData();
}

// The models' key tables: every key found, near misses (same length, same ends, a prefix) not.
TEST(KeyTable, FindsItsKeysAndNothingElse) {
    const json::KeyTable<int> table = {{"vat", 1}, {"vat_total_value", 2}, {"payment_1_amount", 3},
                                       {"payment_2_amount", 4}, {"", 5}, {"a", 6}};
    const std::pair<std::string_view, int> cases[] = {
        {"vat", 1}, {"vat_total_value", 2}, {"payment_1_amount", 3}, {"payment_2_amount", 4}, {"", 5}, {"a", 6},
        {"va", 0}, {"vat_", 0}, {"payment_3_amount", 0}, {"vat_total_valuE", 0}, {"b", 0}, {"payment_1_amount ", 0}};
    for (const auto& [key, expected] : cases) {
        const int* found = table.find(key);
        EXPECT_EQ(found ? *found : 0, expected) << key;
    }
    EXPECT_THROW((json::KeyTable<int>{{"x", 1}, {"x", 2}}), std::logic_error);
}

// Counting the members of a list leaves it to be read as before; a malformed list still fails.
TEST(JsonReader, CountsMembersBeforeTheyAreRead) {
    const QByteArray answer = R"({"rows": [1, [2, 3], {"x": [4]}, "s"], "one": {"p": 1, "q": {"r": 2}}, "none": [],
                                  "text": "t"})";
    for (const QByteArray& bytes : {answer, withRoom(answer)}) {
        QStringList seen;
        json::Document(bytes).read([&](const json::Value& root) {
            root.forEachField([&](std::string_view key, const json::Value& value) {
                seen << QString::fromUtf8(key.data(), qsizetype(key.size())) + "=" + QString::number(value.memberCount());
                value.forEachMember([&](const json::Value& member) { seen << member.text(); });
            });
            EXPECT_THROW(root.memberCount(), json::ReadError);  // already read
        });
        EXPECT_EQ(seen, (QStringList{"rows=4", "1", "[2,3]", R"({"x":[4]})", "s", "one=2", "1", R"({"r":2})", "none=0",
                                     "text=0"}));
    }
    for (const char* malformed : {R"({"rows": [1, , 2]})", R"({"rows": [1, 2})", R"({"rows": [{"a": tru}]})"}) {
        EXPECT_THROW(json::Document(QByteArray(malformed)).read([](const json::Value& root) {
            root.forEachField([](std::string_view, const json::Value& rows) {
                rows.memberCount();
                rows.forEachMember([](const json::Value& row) { row.skip(); });
            });
        }), json::ReadError) << malformed;
    }
}

// Equal runs of every length up to forty are equal, and a difference at any position is seen.
TEST(KeyTable, ComparesRunsOfEveryLength) {
    QByteArray left(48, ' '), right(48, ' ');
    for (int i = 0; i < 44; ++i) left[i + 1] = right[i + 3] = char('a' + i % 26);
    const char* a = left.constData() + 1;  // neither aligned nor at the same offset
    for (size_t n = 0; n <= 40; ++n) {
        EXPECT_TRUE(json::sameBytes(a, right.constData() + 3, n)) << n;
        for (size_t at = 0; at < n; ++at) {
            const char kept = right[qsizetype(at + 3)];
            right[qsizetype(at + 3)] = '#';
            EXPECT_FALSE(json::sameBytes(a, right.constData() + 3, n)) << n << " at " << at;
            right[qsizetype(at + 3)] = kept;
        }
    }
}

// Answers a byte or two away from well-formed ones: the reader accepts exactly what a strict parser
// accepts, whether the values are read or left unread.
TEST(JsonReader, AcceptsExactlyWhatAStrictParserAccepts) {
    const QByteArray seeds[] = {
        R"({"net_total_creditor": "7", "net_total_debit": 100, "rows": [{"a": 1.50, "b": null}]})",
        R"({"data": [{"bond_num": "12", "total": "3750.125", "vat": 15, "paid": true, "name": "ذهب"}],
            "links": {"next": null, "pages": [1, 2, -3e2]}, "msg": "a\"b\\u0041"})",
        R"([[], {}, [""], {"": ""}, 0, -0.5, 1E+2, false, "x:y", ",", "}"])",
        R"({"rows": [{"a": 1, "b": "x", "c": null}, {"a": -2.5, "b": "y", "c": true}, {"a": 3, "b": "", "c": false}]})",
        // rows with arrays and objects among their scalars, as invoice rows carry their item's card
        R"({"data": [{"id": 1, "card": {"c": {"r": 21}, "n": "x"}, "v": "2.5", "t": [1, {"a": null}]},
                     {"id": 2, "card": {"c": {"r": 18}, "n": "y"}, "v": 3, "t": []}, {"id": 3, "card": [], "v": "4"}]})",
    };
    // What a defect is made of.
    const QByteArray pieces[] = {"{", "}", "[", "]", ":", ",", "\"", "\\", " ", "0", "7", ".", "-", "e",
                                 "true", "null", "\"k\":", "\"v\"", "\x01", "\xd8"};
    std::mt19937 random(2026);
    auto below = [&](qsizetype n) { return qsizetype(std::uniform_int_distribution<qsizetype>(0, n - 1)(random)); };
    int accepted = 0;
    for (int round = 0; round < 30000; ++round) {
        QByteArray answer = seeds[round % std::size(seeds)];
        for (int defects = 1 + below(2); defects > 0; --defects) {
            const qsizetype at = below(answer.size());
            switch (below(3)) {
            case 0: answer.insert(at, pieces[below(qsizetype(std::size(pieces)))]); break;
            case 1: answer.remove(at, 1 + below(3)); break;
            default: answer[at] = pieces[below(qsizetype(std::size(pieces)))].front(); break;
            }
        }
        const bool strict = Json::accept(answer.constBegin(), answer.constEnd());
        accepted += strict;
        ASSERT_EQ(readerRefuses(answer), !strict) << answer.constData();
        ASSERT_EQ(readerRefusesRead(answer), !strict) << answer.constData();
        ASSERT_EQ(readerRefusesTokens(answer), !strict) << answer.constData();
        ASSERT_EQ(readerRefusesFieldTokens(answer), !strict) << answer.constData();
        ASSERT_EQ(readerRefusesRowTokens(answer), !strict) << answer.constData();
        if (strict) ASSERT_EQ(tokensOf(answer, Reading::RowTokens), tokensOf(answer, Reading::FieldTokens)) << answer.constData();
    }
    EXPECT_GT(accepted, 1000);  // the defects leave enough well-formed answers to compare both ways
}

// The reader's buffers follow the answers' sizes: a large answer (beyond what is kept between
// answers) read between small ones, another read inside it, then the large one again with a defect
// at its very end. Each is read whole and the defect refused.
TEST(JsonReader, ReadsLargeAnswersBetweenSmallOnes) {
    QByteArray large = "[";
    for (int i = 0; i < 120000; ++i) large += R"({"n": )" + QByteArray::number(i) + R"(, "t": "ذهب عيار 21"},)";
    large += "{}]";
    ASSERT_GT(large.size(), 4 << 20);
    const auto sumOf = [](const QByteArray& answer, bool nested) {
        qint64 sum = 0;
        int rows = 0;
        json::Document(withRoom(answer)).read([&](const json::Value& root) {
            root.forEachElement([&](const json::Value& row) {
                if (nested && ++rows % 40000 == 0) EXPECT_EQ(rootText(R"({"a": [7]})"), QStringLiteral(R"({"a":[7]})"));
                row.forEachField([&](std::string_view key, const json::Value& v) {
                    if (key == "n") sum += v.text().toLongLong();
                });
            });
        });
        return sum;
    };
    const qint64 expected = qint64(119999) * 120000 / 2;
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(fieldText(R"({"v": 12.50})"), QStringLiteral("12.5"));
        EXPECT_EQ(sumOf(large, round == 1), expected);
    }
    QByteArray broken = large;
    broken.chop(1);
    broken += "}";
    EXPECT_TRUE(readerRefuses(withRoom(broken)));
    EXPECT_EQ(sumOf(large, false), expected);
    // A larger answer than any before it, then the large one again.
    QByteArray larger = large;
    larger.chop(4);
    for (int i = 0; i < 120000; ++i) larger += R"(,{"n": 1, "t": "ذهب"})";
    larger += ",{}]";
    EXPECT_EQ(sumOf(larger, false), expected + 120000);
    EXPECT_EQ(sumOf(large, false), expected);
}

// An answer that is one scalar is that scalar alone, white space around it allowed: the tree's rule,
// kept by the reader whether the answer is read in place or copied.
TEST(JsonReader, AScalarAnswerIsTheScalarAlone) {
    const struct {
        const char* answer;
        const char* text;  // nullptr: refused
    } cases[] = {
        {"null\n", ""}, {"false\r\n", "false"}, {" true ", "true"}, {"\t12.50\n", "12.5"}, {"\"x\"\r\n", "x"},
        {"null", ""}, {"false", "false"},
        {"false1", nullptr}, {"falseA", nullptr}, {"nullM", nullptr}, {"null\"}x\"", nullptr}, {"true,", nullptr},
        {"nullnull", nullptr}, {"null null", nullptr}, {"\"x\"y", nullptr}, {"12a", nullptr}, {"truefalse", nullptr},
        {"null\n]", nullptr},
    };
    for (const auto& c : cases) {
        const QByteArray answer(c.answer);
        EXPECT_EQ(treeRefuses(answer), c.text == nullptr) << c.answer;  // the rule the reader keeps
        for (const QByteArray& bytes : {answer, withRoom(answer)}) {
            EXPECT_EQ(readerRefuses(bytes), c.text == nullptr) << c.answer;
            if (c.text) EXPECT_EQ(rootText(bytes), QString::fromUtf8(c.text)) << c.answer;
        }
    }
}

// A leading byte order mark is not JSON, for the reader and the tree alike.
TEST(JsonReader, ByteOrderMarkRefusedByBoth) {
    for (const QByteArray& answer : {QByteArray("\xEF\xBB\xBF{}"), QByteArray("\xEF\xBB\xBF[1]"), QByteArray("\xEF\xBB\xBF" "1"),
                                     QByteArray("\xEF\xBB\xBF\"x\"")}) {
        EXPECT_TRUE(treeRefuses(answer)) << answer.toHex().constData();
        EXPECT_TRUE(readerRefuses(answer)) << answer.toHex().constData();
        EXPECT_TRUE(readerRefusesRead(withRoom(answer))) << answer.toHex().constData();
        // The mark as a character of a text (decoding UTF-8 bytes into a text drops it).
        const QString text = QChar(0xFEFF) + QString::fromUtf8(answer.mid(3));
        EXPECT_THROW(json::parse(text), Json::exception) << answer.toHex().constData();
        EXPECT_THROW(json::Document(text).read([](const json::Value&) {}), json::ReadError) << answer.toHex().constData();
    }
}

// U+FEFF at the start of a text or a key is a character like any other (only before the whole answer
// is it refused): every way of reading keeps it, whether the answer escapes it or holds its bytes.
TEST(JsonReader, ALeadingFeffIsKeptInTextsAndKeys) {
    const QString mark(QChar(0xFEFF));
    const struct {
        const char* inAnswer;  // as the answer writes it between quotes
        QString text;
    } cases[] = {
        {"\\uFEFFmessage", mark + "message"},
        {"\xEF\xBB\xBFmessage", mark + "message"},
        {"\\ufeff\\uFEFF\xd9\x81", mark + mark + QString::fromUtf8("\xd9\x81")},
        {"\xEF\xBB\xBF\\n", mark + "\n"},
        {"\\uFEFF", mark},
        {"a\xEF\xBB\xBF", "a" + mark},
    };
    for (const auto& c : cases) {
        const QByteArray quoted = QByteArray("\"") + c.inAnswer + "\"";
        const QByteArray answer = "{" + quoted + ": " + quoted + ", \"n\": {" + quoted + ": 1}}";
        const std::string shown = answer.toStdString();
        for (const QByteArray& bytes : {answer, withRoom(answer)}) {
            QStringList keys, texts;
            json::Document(bytes).read([&](const json::Value& root) {
                root.forEachField([&](std::string_view key, const json::Value& value) {
                    keys << utf8::text(key);
                    if (value.isString()) texts << value.text();
                    else value.forEachField([&](std::string_view inner, const json::Value&) { keys << utf8::text(inner); });
                });
            });
            EXPECT_EQ(keys, QStringList({c.text, "n", c.text})) << shown;
            EXPECT_EQ(texts, QStringList({c.text})) << shown;
            // The token kept by a report row, and the text built from it later.
            json::Document(bytes).read([&](const json::Value& root) {
                root.forEachFieldToken([&](std::string_view, std::string_view token) { texts << json::scalarText(token); },
                                       [](std::string_view, const json::Value&) {});
            });
            EXPECT_EQ(texts.value(1), c.text) << shown;
        }
        // The same text as the whole answer, kept as a tree, and through the tree's parser.
        EXPECT_EQ(rootText(quoted), c.text) << shown;
        const Json kept = json::Document(answer).decode([](const json::Value& root) { return root.toJson(); });
        const Json parsed = json::parse(answer);
        for (const Json& tree : {kept, parsed}) {
            EXPECT_EQ(json::textAt(tree, json::utf8(c.text).c_str()), c.text) << shown;
            EXPECT_EQ(json::reportTextForm(tree.at("n")), "{" + c.text + ": 1}") << shown;
        }
    }
}

namespace {
// `depth` arrays (or objects under "a") one inside the other, under "x" of a page's answer.
QByteArray nestedAnswer(int depth, bool objects) {
    QByteArray open, close;
    open.reserve(depth * 5);
    for (int i = 0; i < depth; ++i) {
        open += objects ? "{\"a\":" : "[";
        close += objects ? "}" : "]";
    }
    return R"({"data": [], "links": {}, "x": )" + open + "1" + close + "}";
}

// The ways an answer is read: nothing read (all of it checked), the page's keys read and "x" left
// unread, "x" kept whole, "x" as its text, "x" walked member by member down to its scalars (as texts,
// as tokens, or its objects field by field with their tokens, one by one or as rows).
enum class Walk { Nothing, PageKeys, Kept, Text, Members, Tokens, FieldTokens, RowTokens };
constexpr Walk kEveryWalk[] = {Walk::Nothing, Walk::PageKeys, Walk::Kept,        Walk::Text,
                               Walk::Members, Walk::Tokens,   Walk::FieldTokens, Walk::RowTokens};
void readAnswer(const QByteArray& answer, Walk walk) {
    json::Document(answer).read([walk](const json::Value& root) {
        if (walk == Walk::Nothing) return;
        root.forEachField([walk](std::string_view key, const json::Value& value) {
            if (key == "data" || key == "links") value.memberCount();
            else if (walk == Walk::Kept) value.toJson();
            else if (walk == Walk::Text) value.text();
            else if (walk == Walk::Members) readAll(value, Reading::Texts);
            else if (walk == Walk::Tokens) readAll(value, Reading::Tokens);
            else if (walk == Walk::FieldTokens) readAll(value, Reading::FieldTokens);
            else if (walk == Walk::RowTokens) readAll(value, Reading::RowTokens);
        });
    });
}
}  // namespace

// Nesting up to the limit is read as any answer; one level more is refused by the reader, read or
// not, and by the tree.
TEST(JsonReader, NestingBeyondTheLimitIsRefused) {
    for (const bool objects : {false, true}) {
        // The root object holds "x": the value under it starts at depth 2.
        const QByteArray deepest = nestedAnswer(json::kMaxDepth - 1, objects);
        const QByteArray deeper = nestedAnswer(json::kMaxDepth, objects);
        EXPECT_NO_THROW(json::parse(deepest)) << objects;
        EXPECT_THROW(json::parse(deeper), Json::exception) << objects;
        for (const Walk walk : kEveryWalk) {
            EXPECT_NO_THROW(readAnswer(deepest, walk)) << objects << int(walk);
            EXPECT_THROW(readAnswer(deeper, walk), json::ReadError) << objects << int(walk);
            EXPECT_THROW(readAnswer(withRoom(deeper), walk), json::ReadError) << objects << int(walk);
        }
    }
    // Brackets inside strings are text, not nesting.
    const QByteArray brackets = "[\"" + QByteArray(5000, '[') + "\\\"" + QByteArray(5000, '{') + "\"]";
    EXPECT_NO_THROW(json::parse(brackets));
    EXPECT_FALSE(readerRefusesRead(brackets));
}

// A hostile answer 200,000 levels deep, read on a thread with a 1 MiB stack (the main thread's on
// some systems): refused, whichever way it is read, without exhausting the stack.
TEST(JsonReader, AnswerDeeperThanAnyStackIsRefusedOnASmallStack) {
    const QByteArray answer = nestedAnswer(200000, false);
    const QByteArray objects = nestedAnswer(200000, true);
    QStringList outcomes;
    QThread* thread = QThread::create([&] {
        for (const QByteArray* bytes : {&answer, &objects}) {
            for (const Walk walk : kEveryWalk) {
                try {
                    readAnswer(*bytes, walk);
                    outcomes << "read";
                } catch (const json::ReadError&) {
                    outcomes << "refused";
                }
            }
            try {
                json::parse(*bytes);
                outcomes << "parsed";
            } catch (const Json::exception&) {
                outcomes << "refused";
            }
        }
    });
    thread->setStackSize(1 << 20);
    thread->start();
    ASSERT_TRUE(thread->wait(60000));
    delete thread;
    EXPECT_EQ(outcomes, QStringList(2 * (std::size(kEveryWalk) + 1), QStringLiteral("refused")));
}
