// Every screen follows a language switch made from the drawer while it is open: after the switch
// no text of the other language is left on it (titles, labels, buttons, hints, tool tips, the
// pickers' items and the lists' rows), and it is laid out for the new language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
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

#include "platform/localization.h"
#include "platform/navigator.h"
#include "presentation/screens/customers/edit_customer_screen.h"
#include "support/await.h"
#include "support/real_window.h"
#include "widgets/drawer/scaffold.h"

namespace {

// The texts of one language's tables: exact texts, and the texts with arguments as patterns.
struct Table {
    QSet<QString> exact;
    QList<QRegularExpression> patterns;

    static void flatten(const QJsonObject& object, QStringList& out) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it->isObject()) flatten(it->toObject(), out);
            else if (it->isString()) out << it->toString();
        }
    }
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
        static const QRegularExpression placeholder(QStringLiteral("\\{[a-z_]+\\}"));
        for (const QString& value : values) {
            const QString text = value.trimmed();
            if (text.isEmpty()) continue;
            if (!text.contains(placeholder)) {
                table.exact.insert(text);
                continue;
            }
            QString pattern;
            qsizetype at = 0;
            for (auto m = placeholder.globalMatch(text); m.hasNext();) {
                const auto match = m.next();
                pattern += QRegularExpression::escape(text.mid(at, match.capturedStart() - at)) + QStringLiteral(".*");
                at = match.capturedEnd();
            }
            pattern += QRegularExpression::escape(text.mid(at));
            table.patterns << QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$"),
                                                 QRegularExpression::DotMatchesEverythingOption);
        }
        return table;
    }
    bool holds(const QString& text) const {
        if (exact.contains(text)) return true;
        for (const QRegularExpression& p : patterns)
            if (p.match(text).hasMatch()) return true;
        return false;
    }
};

// A text of the other language: one of its table's texts that the shown language does not share,
// with a letter in it.
bool foreign(const QString& shown, const Table& other, const Table& own) {
    static const QRegularExpression letter(QStringLiteral("\\p{L}{2}"));
    QString text = shown.trimmed();
    while (text.endsWith(QLatin1Char('*')) || text.endsWith(QLatin1Char(':'))) text.chop(1);
    text = text.trimmed();
    if (!text.contains(letter)) return false;
    return other.holds(text) && !own.holds(text);
}

// Every text the window shows now.
QStringList shownTexts(QWidget* window) {
    QStringList out;
    auto add = [&](QWidget* w, const QString& what, QString text) {
        if (Qt::mightBeRichText(text)) text = QTextDocumentFragment::fromHtml(text).toPlainText();
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out << QStringLiteral("%1 %2 [%3]: %4")
                       .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), what, line);
    };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (!w->isVisible()) continue;
        if (!w->toolTip().isEmpty()) add(w, QStringLiteral("tip"), w->toolTip());
        if (auto* label = qobject_cast<QLabel*>(w)) add(w, QStringLiteral("text"), label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w)) add(w, QStringLiteral("text"), button->text());
        else if (auto* line = qobject_cast<QLineEdit*>(w)) add(w, QStringLiteral("hint"), line->placeholderText());
        else if (auto* box = qobject_cast<QGroupBox*>(w)) add(w, QStringLiteral("title"), box->title());
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i) add(w, QStringLiteral("item"), combo->itemText(i));
        if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i) add(w, QStringLiteral("tab"), tabs->tabText(i));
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

class LanguageSwitch : public RealWindowTest {
public:
    void SetUp() override {
        RealWindowTest::SetUp();
        seenOnboarding(QStringLiteral("ar"));
        startApp(QSize(1280, 800));
        ASSERT_TRUE(reaches({"/login-screen"}, 8000));
        signIn();
        ASSERT_TRUE(reaches({"/"}));
        arabic = Table::of(QStringLiteral("ar"));
        english = Table::of(QStringLiteral("en"));
    }

    // Switches from the drawer of the page on top.
    void switchTo(const QString& locale) {
        auto* page = qobject_cast<Scaffold*>(top());
        ASSERT_NE(page, nullptr);
        auto* menu = page->findChild<QToolButton*>(QStringLiteral("menuButton"));
        ASSERT_NE(menu, nullptr) << names().join(' ').toStdString();
        click(menu);
        QPushButton* button = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            return page->drawer() && (button = page->drawer()->findChild<QPushButton*>(QStringLiteral("language_") + locale)) &&
                   button->isVisible();
        }));
        click(button);
        ASSERT_TRUE(waitUntil([&] { return Localization::instance().locale() == locale; }));
        QTest::qWait(300);
        if (page->drawer() && page->drawer()->isVisible()) page->closeDrawer();
        QTest::qWait(300);
    }

    // The texts of the other language still showing.
    QStringList leftovers() const {
        const bool arabicShown = Localization::instance().isRightToLeft();
        const Table& own = arabicShown ? arabic : english;
        const Table& other = arabicShown ? english : arabic;
        QStringList out;
        for (const QString& entry : shownTexts(root)) {
            const QString text = entry.section(QStringLiteral("]: "), 1);
            if (foreign(text, other, own)) out << entry;
        }
        return out;
    }

    Table arabic;
    Table english;
};

}  // namespace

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
    for (const char* route : routes) {
        SCOPED_TRACE(route);
        const QString name = QString::fromLatin1(route);
        if (name != QLatin1String("/")) {
            ASSERT_TRUE(root->navigator().pushNamed(name));
            ASSERT_TRUE(reaches({"/", name}));
        }
        QTest::qWait(1500);  // the first answers arrive
        for (const char* locale : {"en", "ar"}) {
            SCOPED_TRACE(locale);
            switchTo(QString::fromLatin1(locale));
            EXPECT_EQ(root->layoutDirection(), QString::fromLatin1(locale) == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
            const QStringList left = leftovers();
            EXPECT_TRUE(left.isEmpty()) << left.join('\n').toStdString();
        }
        if (name != QLatin1String("/")) {
            root->navigator().pop();
            ASSERT_TRUE(reaches({"/"}));
        }
    }
}
