// Every screen follows a language switch made from the drawer while it is open: after the switch
// no text of the other language is left on it (titles, labels, buttons, hints, tool tips, the
// pickers' items and the lists' rows), and it is laid out for the new language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QToolButton>
#include <QTest>
#include <QTextDocumentFragment>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/helper/di.h"
#include "platform/localization.h"
#include "platform/navigator.h"
#include "presentation/screens/customers/edit_customer_screen.h"
#include "support/await.h"
#include "support/real_window.h"
#include "widgets/drawer/scaffold.h"
#include "widgets/dropdown/dropdown_model.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/form/custom_form_input.h"

namespace {

// The texts of one language's tables: exact texts, and the texts with arguments as patterns.
struct Table {
    // Both collections hold the trimmed text: leftovers are trimmed before they are looked up, so
    // an untrimmed entry here could not match.
    QSet<QString> exact;
    QList<QRegularExpression> patterns;

    // Goes down nested objects and collects their string values. Keys are dropped, and so is any
    // value that is neither an object nor a string. It appends to `out`, so one list can gather
    // several files.
    static void flatten(const QJsonObject& object, QStringList& out) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it->isObject()) flatten(it->toObject(), out);
            else if (it->isString()) out << it->toString();
        }
    }
    // Merges the language's main file with the JSON files of its folder. The EXPECT records a file
    // that cannot be opened without stopping; such a file then adds nothing to the table.
    static Table of(const QString& locale) {
        QStringList files{QStringLiteral(":/assets/translations/%1.json").arg(locale)};
        const QDir feature(QStringLiteral(":/assets/translations/") + locale);
        for (const QString& name : feature.entryList({QStringLiteral("*.json")})) files << feature.filePath(name);
        QStringList values;
        for (const QString& path : files) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            flatten(QJsonDocument::fromJson(file.readAll()).object(), values);
        }
        Table table;
        // Matches lower-case letters and underscores in braces, such as {count}. Anything else in
        // braces, {0} for one, stays part of an exact text.
        static const QRegularExpression placeholder(QStringLiteral("\\{[a-z_]+\\}"));
        for (const QString& value : values) {
            const QString text = value.trimmed();
            if (text.isEmpty()) continue;
            if (!text.contains(placeholder)) {
                table.exact.insert(text);
                continue;
            }
            QString pattern;
            // `at` is the end of the last placeholder handled. "Page {page} of {total}" gives the
            // escaped "Page ", then .*, the escaped " of ", and .* again; the text after the last
            // placeholder is added below the loop. Escaping keeps a full stop or bracket in a
            // translation from acting as pattern syntax.
            qsizetype at = 0;
            for (auto m = placeholder.globalMatch(text); m.hasNext();) {
                const auto match = m.next();
                pattern += QRegularExpression::escape(text.mid(at, match.capturedStart() - at)) + QStringLiteral(".*");
                at = match.capturedEnd();
            }
            pattern += QRegularExpression::escape(text.mid(at));
            // The anchors make the whole shown text fit the pattern, not just a part of it. The
            // option lets an argument span line breaks, which a plain dot would not match.
            table.patterns << QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$"),
                                                 QRegularExpression::DotMatchesEverythingOption);
        }
        return table;
    }
    // The hash lookup goes first because it is cheap; the patterns are tried one by one only when
    // it misses.
    bool holds(const QString& text) const {
        if (exact.contains(text)) return true;
        for (const QRegularExpression& p : patterns)
            if (p.match(text).hasMatch()) return true;
        return false;
    }
};

// The texts the stand-in holds as data (names of accounts, payment methods, ...): shown as they are
// stored, in whichever language they were written.
QSet<QString> standInData() {
    QStringList files{DoubleProcess::defaultFixture()};
    // The fixture can be split: JSON files in the fixture.d folder beside the main one count as
    // its data too.
    const QDir parts(QFileInfo(DoubleProcess::defaultFixture()).absolutePath() + QStringLiteral("/fixture.d"));
    for (const QString& name : parts.entryList({QStringLiteral("*.json")})) files << parts.filePath(name);
    QSet<QString> out;
    // A std::function because the lambda calls itself by name. It collects string values at any
    // depth and ignores keys, numbers and booleans. The strings are trimmed because leftovers()
    // looks them up trimmed.
    std::function<void(const QJsonValue&)> walk = [&](const QJsonValue& v) {
        if (v.isString()) out.insert(v.toString().trimmed());
        else if (v.isArray()) for (const QJsonValue& e : v.toArray()) walk(e);
        else if (v.isObject()) for (const QJsonValue& e : v.toObject()) walk(e);
    };
    for (const QString& path : files) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        walk(QJsonDocument::fromJson(file.readAll()).object());
    }
    return out;
}

// A text of the other language: one of its table's texts that the shown language does not share,
// with a letter in it.
bool foreign(const QString& shown, const Table& other, const Table& own) {
    // Two letters side by side are required, so amounts, dates in digits, signs and single-letter
    // marks are never counted as foreign.
    static const QRegularExpression letter(QStringLiteral("\\p{L}{2}"));
    // Form labels can carry a required mark or a colon that the table's text lacks: "Amount *"
    // loses the star, then the space, and is looked up as "Amount".
    QString text = shown.trimmed();
    while (text.endsWith(QLatin1Char('*')) || text.endsWith(QLatin1Char(':'))) text.chop(1);
    text = text.trimmed();
    if (!text.contains(letter)) return false;
    // The second half passes texts that are the same in both languages, which would otherwise be
    // reported whichever one is shown.
    return other.holds(text) && !own.holds(text);
}

// Every text the window shows now.
QStringList shownTexts(QWidget* window) {
    QStringList out;
    // Turns one text into report entries, one for each line that is not empty, so an unset text
    // adds none. Rich text is reduced to its plain words first, since its tags would keep it from
    // matching a table. The "]: " in the entry is the mark at which leftovers() cuts the text out
    // again.
    auto add = [&](QWidget* w, const QString& what, QString text) {
        if (Qt::mightBeRichText(text)) text = QTextDocumentFragment::fromHtml(text).toPlainText();
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out << QStringLiteral("%1 %2 [%3]: %4")
                       .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), what, line);
    };
    // findChildren leaves out the widget it is called on, so the window is added by hand.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        // A widget is also not visible when one of its ancestors is hidden, so pages and drawers
        // that are put away are not read.
        if (!w->isVisible()) continue;
        if (!w->toolTip().isEmpty()) add(w, QStringLiteral("tip"), w->toolTip());
        // For a line edit only the placeholder is read, not its content: what the user typed may
        // be in either language.
        if (auto* label = qobject_cast<QLabel*>(w)) add(w, QStringLiteral("text"), label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w)) add(w, QStringLiteral("text"), button->text());
        else if (auto* line = qobject_cast<QLineEdit*>(w)) add(w, QStringLiteral("hint"), line->placeholderText());
        else if (auto* box = qobject_cast<QGroupBox*>(w)) add(w, QStringLiteral("title"), box->title());
        // Every item is read with the list closed too, as a stale one would show only when the
        // user opens it.
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i) add(w, QStringLiteral("item"), combo->itemText(i));
        if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i) add(w, QStringLiteral("tab"), tabs->tabText(i));
        // Reads the model rather than the painted cells, so columns and rows scrolled out of sight
        // are covered. At most the first 30 top-level rows are taken, which bounds the work on
        // long lists.
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            QAbstractItemModel* model = view->model();
            for (int c = 0; c < model->columnCount(); ++c)
                add(w, QStringLiteral("heading"), model->headerData(c, Qt::Horizontal).toString());
            for (int r = 0; r < std::min(model->rowCount(), 30); ++r)
                for (int c = 0; c < model->columnCount(); ++c)
                    add(w, QStringLiteral("row"), model->index(r, c).data().toString());
        }
        // Our own widgets name what they show as properties.
        const QMetaObject* meta = w->metaObject();
        // Starting at QWidget's own property count skips what every widget inherits, such as the
        // window title, and leaves the properties its subclasses declare.
        for (int i = QWidget::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            const QByteArray name = p.name();
            if (p.typeId() != QMetaType::QString || name == "text" || name == "toolTip" || name == "placeholderText")
                continue;
            if (name == "title" || name == "label" || name == "hint" || name == "message")
                add(w, QString::fromLatin1(name), p.read(w).toString());
        }
    }
    return out;
}

// Each test opens a page, calls switchTo() and then expects leftovers() to be empty. The language
// is application-wide state, so one turn of a loop starts in whatever language the turn before it
// ended.
class LanguageSwitch : public RealWindowTest {
public:
    void SetUp() override {
        RealWindowTest::SetUp();
        startSignedIn(QStringLiteral("ar"), QSize(1280, 800));
        arabic = Table::of(QStringLiteral("ar"));
        english = Table::of(QStringLiteral("en"));
        data = standInData();
    }

    // Switches from the drawer of the page on top.
    void switchTo(const QString& locale) {
        // The drawer belongs to the page on top, so that page must be a Scaffold with a menu
        // button. A failed ASSERT in here returns from this helper only; the calling test goes on
        // to its own checks.
        auto* page = qobject_cast<Scaffold*>(top());
        ASSERT_NE(page, nullptr);
        auto* menu = page->findChild<QToolButton*>(QStringLiteral("menuButton"));
        ASSERT_NE(menu, nullptr) << names().join(' ').toStdString();
        click(menu);
        QPushButton* button = nullptr;
        // The lambda fills `button` while it polls: the drawer can still be absent, or its segment
        // hidden, just after the click.
        ASSERT_TRUE(waitUntil([&] {
            return page->drawer() && (button = page->drawer()->findChild<QPushButton*>(QStringLiteral("language_") + locale)) &&
                   button->isVisible();
        }));
        click(button);
        ASSERT_TRUE(waitUntil([&] { return Localization::instance().locale() == locale; }));
        QTest::qWait(300);
        // The drawer may still be open after the choice. Closing it uncovers the page for the next
        // step, and the waits on both sides let the rebuilding and the sliding finish.
        if (page->drawer() && page->drawer()->isVisible()) page->closeDrawer();
        QTest::qWait(300);
    }

    // The texts of the other language still showing.
    QStringList leftovers() const {
        // The shown language is taken from the layout direction: right to left means Arabic is the
        // own table and English the foreign one, otherwise the reverse.
        const bool arabicShown = Localization::instance().isRightToLeft();
        const Table& own = arabicShown ? arabic : english;
        const Table& other = arabicShown ? english : arabic;
        QStringList out;
        for (const QString& entry : shownTexts(root)) {
            // Keeps all that follows the first "]: ", even if the text holds that mark again:
            // "QLabel title [text]: Sales" gives "Sales".
            const QString text = entry.section(QStringLiteral("]: "), 1);
            // Stored data is let through even where it equals a text of the other language's
            // table, because a switch does not translate it.
            if (foreign(text, other, own) && !data.contains(text.trimmed())) out << entry;
        }
        return out;
    }

    Table arabic;
    Table english;
    QSet<QString> data;
};

}  // namespace

// Every other screen, opened in one language and switched to the other, both ways, in a branch with
// data (1) and in one without (3).
TEST_F(LanguageSwitch, EveryScreenShowsOnlyTheChosenLanguage) {
    const char* const routes[] = {
        "/",
        "/goldlock-screen",
        "/value-added-tax-screen",
        "/customers-screen",
        "/suppliers-screen",
        "/kashf-hesab-screen",
        "/balance-inquiry-screen",
        "/report-screen",
        "/sales-report-screen",
        "/purchases-details-report-screen",
    };
    BranchCubit& branches = di::sl().get<BranchCubit>();
    for (const char* route : routes) {
        SCOPED_TRACE(route);
        const QString name = QString::fromLatin1(route);
        // Home is already at the bottom of the stack, so it is neither pushed nor popped.
        const bool home = name == QLatin1String("/");
        for (const qint64 branch : {1, 3}) {
            SCOPED_TRACE(branch);
            for (const char* from : {"ar", "en"}) {
                const QString to = QString::fromLatin1(from) == QLatin1String("ar") ? QStringLiteral("en") : QStringLiteral("ar");
                SCOPED_TRACE(std::string(from) + " -> " + to.toStdString());
                // Makes sure the screen is built in `from`. Normally nothing is left to do: the
                // app starts in Arabic, the first turn ends in English, the second starts there
                // and ends in Arabic, ready for the next branch.
                if (Localization::instance().locale() != QLatin1String(from)) switchTo(QString::fromLatin1(from));
                // Set before the push, so that the screen opens with this branch already current.
                branches.setCurrentBranchId(branch);
                if (!home) {
                    ASSERT_TRUE(root->navigator().pushNamed(name));
                    ASSERT_TRUE(reaches({"/", name}));
                }
                // Switching earlier would test a screen still without its rows, and texts put
                // there by the answers in the old language would go unchecked.
                QTest::qWait(1500);  // the first answers arrive
                switchTo(to);
                EXPECT_EQ(root->layoutDirection(), to == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
                const QStringList left = leftovers();
                EXPECT_TRUE(left.isEmpty()) << left.join('\n').toStdString();
                if (!home) {
                    // Leaves only home on the stack, which the next turn's reaches() relies on.
                    root->navigator().pop();
                    ASSERT_TRUE(reaches({"/"}));
                }
            }
        }
    }
    // The last turn left the shared cubit on branch 3.
    branches.setCurrentBranchId(1);
}

// The document screens, opened in one language and switched to the other, both ways, with a
// document shown (branch 1) and with their empty state (branch 3 holds no document of any kind):
// the forms, their cards and rows, the app bar's title and the empty card follow the language.
TEST_F(LanguageSwitch, EveryDocumentScreenShowsOnlyTheChosenLanguageWithADocumentAndEmpty) {
    struct Case {
        const char* route;
        const char* document;  // shows while a document is on screen
        const char* empty;     // shows while the branch has none
    };
    const Case cases[] = {
        {"/sales-screen", "salesForm", "emptyCard"},
        {"/purchases-screen", "salesForm", "emptyCard"},
        {"/sales-back-screen", "salesForm", "emptyCard"},
        {"/purchases-back-screen", "salesForm", "emptyCard"},
        {"/sanad-kabd-screen", "sanadInvoiceBuilder", "sanadEmptyCard"},
        {"/sanad-sarf-screen", "sanadInvoiceBuilder", "sanadEmptyCard"},
        {"/selling-calibration-screen", "calibrationScroll", "emptyState"},
        {"/buying-calibration-screen", "calibrationScroll", "emptyState"},
    };
    BranchCubit& branches = di::sl().get<BranchCubit>();
    // Looks the widget up again at each poll instead of keeping a pointer, since a page may
    // replace its widgets while it loads or changes language.
    auto shows = [&](const char* name) {
        return waitUntil(
            [&] {
                auto* w = on<QWidget>(QString::fromLatin1(name));
                return w && w->isVisible();
            },
            8000);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        const QString name = QString::fromLatin1(c.route);
        for (const qint64 branch : {1, 3}) {
            SCOPED_TRACE(branch == 1 ? "a document shown" : "empty");
            // The branch decides which widget proves the state: for sales, branch 1 must show
            // salesForm and branch 3 emptyCard.
            const char* shown = branch == 1 ? c.document : c.empty;
            for (const char* from : {"ar", "en"}) {
                const QString to = QString::fromLatin1(from) == QLatin1String("ar") ? QStringLiteral("en") : QStringLiteral("ar");
                SCOPED_TRACE(std::string(from) + " -> " + to.toStdString());
                if (Localization::instance().locale() != QLatin1String(from)) switchTo(QString::fromLatin1(from));
                branches.setCurrentBranchId(branch);
                ASSERT_TRUE(root->navigator().pushNamed(name));
                ASSERT_TRUE(reaches({"/", name}));
                ASSERT_TRUE(shows(shown));
                QTest::qWait(300);
                switchTo(to);
                // Checked again after the switch: a page that lost its document or its empty card
                // would have fewer texts and could pass the leftover check for that reason alone.
                ASSERT_TRUE(shows(shown));
                const QStringList left = leftovers();
                EXPECT_TRUE(left.isEmpty()) << left.join('\n').toStdString();
                root->navigator().pop();
                ASSERT_TRUE(reaches({"/"}));
            }
        }
    }
    branches.setCurrentBranchId(1);
}

// A voucher being typed goes through a switch with everything typed in it: its statement, its
// first row's amount and the account chosen, in the form of the new language.
TEST_F(LanguageSwitch, AVoucherBeingTypedKeepsItsEditsThroughASwitch) {
    const QString route = QStringLiteral("/sanad-kabd-screen");
    ASSERT_TRUE(root->navigator().pushNamed(route));
    ASSERT_TRUE(reaches({"/", route}));
    auto* newAction = on<QAbstractButton>(QStringLiteral("newAction"));
    ASSERT_NE(newAction, nullptr);
    ASSERT_TRUE(waitUntil([&] { return newAction->isVisible() && newAction->isEnabled(); }, 8000));
    click(newAction);
    CustomFormInput* statement = nullptr;
    CustomFormInput* amount = nullptr;
    SearchableDropdown* account = nullptr;
    // Points the three variables at the fields that exist now, and is called again after each
    // switch because the form may have been rebuilt. The read-only test makes the first wait last
    // until the voucher can be typed in.
    auto findFields = [&] {
        statement = on<CustomFormInput>(QStringLiteral("statementField"));
        amount = on<CustomFormInput>(QStringLiteral("moneyField_0"));
        account = on<SearchableDropdown>(QStringLiteral("mainAccountCodePicker"));
        return statement && amount && account && statement->isVisible() && !statement->lineEdit()->isReadOnly();
    };
    ASSERT_TRUE(waitUntil(findFields, 8000));
    statement->lineEdit()->setFocus();
    type(QStringLiteral("Advance on order 7"));
    amount->lineEdit()->setFocus();
    type(QStringLiteral("1250.5"));
    // Takes the first account offered, whichever it is. With no rows the key is empty and the
    // ASSERT stops the test, as comparing two empty keys later would prove nothing.
    const QString chosen = account->model()->rowCount() > 0 ? account->model()->index(0, 0).data(DropdownModel::KeyRole).toString()
                                                            : QString();
    ASSERT_FALSE(chosen.isEmpty());
    account->setCurrentKey(chosen);
    // Setting the key from code is not a user's pick, so the signal is emitted by hand to tell its
    // listeners of the choice.
    emit account->picked(chosen);

    // The form was opened in Arabic, so this goes to English and back, and the edits must survive
    // two switches in a row.
    for (const char* locale : {"en", "ar"}) {
        SCOPED_TRACE(locale);
        switchTo(QString::fromLatin1(locale));
        ASSERT_TRUE(findFields());
        EXPECT_EQ(statement->text(), QStringLiteral("Advance on order 7"));
        EXPECT_EQ(amount->text(), QStringLiteral("1250.5"));
        EXPECT_EQ(account->currentKey(), chosen);
        // The English statement typed above does not count as a leftover in Arabic, because
        // shownTexts() reads only the hints of line edits.
        const QStringList left = leftovers();
        EXPECT_TRUE(left.isEmpty()) << left.join('\n').toStdString();
    }
}
