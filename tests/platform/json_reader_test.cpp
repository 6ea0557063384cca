#include <gtest/gtest.h>

#include <QStringList>

#include "platform/json_reader.h"
#include "platform/key_table.h"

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

bool treeRefuses(const QByteArray& text) {
    try {
        json::parse(text);
        return false;
    } catch (...) {
        return true;
    }
}

}  // namespace

// The reader gives exactly the text form, and the kept tree, that the tree library gives.
TEST(JsonReader, TextFormsAreTheTreesOwn) {
    const char* values[] = {
        // the numbers as the server writes them
        "7", "12.5", "3.0", "1e3", "-0.0", "-0", "0", "1.10", "100.0", "-12.50", "4.35", "1E+2", "2.5e-3",
        "123456.789e3", "0.1", "0.30000000000000004", "0.000001", "1e-7", "-1e-7", "1e20", "1e21", "1e-400",
        // whole numbers at and beyond the 64-bit edges
        "9007199254740993", "9223372036854775807", "-9223372036854775808", "18446744073709551615",
        "18446744073709551616", "-9223372036854775809", "123456789012345678901234567890",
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

TEST(JsonReader, RefusesWhatTheTreeRefuses) {
    const char* answers[] = {
        "", "  ", "<html>", R"({"a":1)", R"({"data": [{"bond_num": "1"}, {"bond_)", R"(["abc)", R"({"a":1}x)",
        R"({"a":1}})", "[1]]", "[1,]", "[,1]", "[1 2]", R"({"a" 1})", R"({"a":1,})", R"({"a":1 "b":2})", "{1:2}",
        R"({"a":[}]})", "[tru]", "[nul]", "[falsey]", "[01]", "[1.]", "[-]", "[1e]", "[+1]", "[.5]", "[1e400]",
        "[-1e400]", R"(["a\qb"])", "[\"a\tb\"]", R"({"a\qb":1})", R"(["\ud800"])", "5 5", R"("x" y)", "\xff",
        "[\"\xc3\x28\"]",
        // deep inside a value that nobody reads
        R"({"data":[{"ignored":{"deeper":[1,2,{"c":falsy}]}}]})", R"({"data":[{"ignored":[1,2,]}]})"};
    for (const char* answer : answers) {
        EXPECT_TRUE(treeRefuses(QByteArray(answer))) << answer;  // the rule the reader keeps
        EXPECT_TRUE(readerRefuses(QByteArray(answer))) << answer;
        EXPECT_TRUE(readerRefuses(withRoom(QByteArray(answer)))) << answer;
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
