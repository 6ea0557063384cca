#include <QApplication>
#include <QClipboard>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "support/await.h"
#include "typing.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/theme/theme.h"

namespace {
struct Form {
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    FocusTraversalGroup* group = new FocusTraversalGroup(&window);

    CustomFormInput* add(CustomFormInputOptions options) {
        auto* field = new CustomFormInput(std::move(options), &window);
        layout->addWidget(field);
        return field;
    }
    void show() {
        window.resize(400, 500);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::qWait(10);  // ordered traversal is applied once the fields are shown
    }
    QWidget* focused() const { return window.focusWidget() && window.focusWidget()->hasFocus() ? window.focusWidget() : nullptr; }
};

void click(CustomFormInput* field) { QTest::mouseClick(field->lineEdit(), Qt::LeftButton); }
}  // namespace

TEST(CustomFormInput, NumberFieldKeepsAsciiDigitsOnly) {
    Form form;
    TextController controller;
    QStringList changes;
    auto* field = form.add({.controller = &controller, .keyboardType = TextInputType::number(),
                            .onChanged = [&](const QString& t) { changes << t; }});
    form.show();
    click(field);
    typeText(field->lineEdit(), "12a,3");
    EXPECT_EQ(field->text(), "123");
    EXPECT_EQ(controller.text(), "123");
    // The dropped letter and comma changed nothing, so they are not reported.
    EXPECT_EQ(changes, QStringList({"1", "12", "123"}));
    // Nor is a selection replaced by the same text.
    field->lineEdit()->setSelection(2, 1);
    typeText(field->lineEdit(), "3");
    EXPECT_EQ(changes.size(), 3);
    // Arabic-Indic digits typed in the middle land as ASCII with the caret after them.
    field->lineEdit()->setCursorPosition(1);
    typeText(field->lineEdit(), QString::fromUtf8("٤"));
    EXPECT_EQ(field->text(), "1423");
    EXPECT_EQ(field->lineEdit()->cursorPosition(), 2);
    // Pasted text goes through the same formatters.
    field->lineEdit()->clear();
    QApplication::clipboard()->setText(QString::fromUtf8("١٬٢٣٤٫٥ ر.س"));
    field->lineEdit()->paste();
    EXPECT_EQ(field->text(), "1234.5.");
    EXPECT_EQ(field->lineEdit()->layoutDirection(), Qt::LeftToRight);
}

TEST(CustomFormInput, PhoneAndTextFields) {
    Form form;
    form.window.setLayoutDirection(Qt::RightToLeft);
    auto* phone = form.add({.keyboardType = TextInputType::phone()});
    auto* text = form.add({.keyboardType = TextInputType::text()});
    form.show();
    click(phone);
    typeText(phone->lineEdit(), QString::fromUtf8("＋٩٦٦ (50) 1-2x"));
    EXPECT_EQ(phone->text(), "+966 (50) 1-2");
    EXPECT_EQ(phone->lineEdit()->layoutDirection(), Qt::LeftToRight);
    click(text);
    // Empty, it waits for text at the right edge of the right-to-left page.
    text->lineEdit()->grab();
    EXPECT_GT(text->lineEdit()->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(),
              text->lineEdit()->width() * 3 / 4);
    typeText(text->lineEdit(), QString::fromUtf8("ذهب ٢١"));
    EXPECT_EQ(text->text(), QString::fromUtf8("ذهب ٢١"));  // no formatters on other kinds
    EXPECT_EQ(text->lineEdit()->layoutDirection(), Qt::RightToLeft);
}

TEST(CustomFormInput, ControllerStaysInStepUntilReleased) {
    Form form;
    TextController controller("5");
    auto* field = form.add({.controller = &controller, .initialValue = QString("ignored")});
    form.show();
    EXPECT_EQ(field->text(), "5");
    controller.setText("7.000");
    EXPECT_EQ(field->text(), "7.000");
    click(field);
    QTest::keyClick(field->lineEdit(), Qt::Key_End);
    typeText(field->lineEdit(), "1");
    EXPECT_EQ(controller.text(), "7.0001");
    controller.release();
    typeText(field->lineEdit(), "9");
    EXPECT_EQ(field->text(), "7.00019");
    EXPECT_EQ(controller.text(), "7.0001");

    auto* plain = form.add({.initialValue = QString("start")});
    EXPECT_EQ(plain->text(), "start");
}

TEST(CustomFormInput, EnterFollowsFocusOrderAndSkipsReadOnly) {
    Form form;
    QList<std::optional<QString>> lost;
    // Created out of order: the numeric order decides.
    auto* third = form.add({.focusOrder = 30});
    auto* first = form.add({.onFocusLost = [&](const std::optional<QString>& t) { lost << t; }, .focusOrder = 10});
    auto* readOnly = form.add({.readOnly = true, .focusOrder = 15});
    auto* second = form.add({.focusOrder = 20});
    form.show();

    click(first);
    ASSERT_EQ(form.focused(), first->lineEdit());
    QTest::keyClick(first->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form.focused(), second->lineEdit());
    ASSERT_EQ(lost.size(), 1);
    EXPECT_FALSE(lost.first().has_value());  // no controller: no text
    QTest::keyClick(second->lineEdit(), Qt::Key_Enter);
    EXPECT_EQ(form.focused(), third->lineEdit());
    // Tab skips the read-only field as well, backwards too.
    QTest::keyClick(third->lineEdit(), Qt::Key_Backtab);
    EXPECT_EQ(form.focused(), second->lineEdit());
    QTest::keyClick(second->lineEdit(), Qt::Key_Backtab);
    EXPECT_EQ(form.focused(), first->lineEdit());

    // A click still focuses the read-only field, and it cannot be typed in.
    bool tapped = false;
    readOnly->setOnTap([&] { tapped = true; });
    click(readOnly);
    EXPECT_TRUE(tapped);
    EXPECT_EQ(form.focused(), readOnly->lineEdit());
    typeText(readOnly->lineEdit(), "x");
    EXPECT_EQ(readOnly->text(), "");

    // Turning read-only off makes it a stop again.
    readOnly->setReadOnly(false);
    click(first);
    QTest::keyClick(first->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form.focused(), readOnly->lineEdit());
}

TEST(CustomFormInput, ActionsOtherThanNextAndDeadEnds) {
    Form form;
    auto* done = form.add({.textInputAction = TextInputAction::Done});
    auto* previous = form.add({.textInputAction = TextInputAction::Previous});
    form.show();
    click(done);
    QTest::keyClick(done->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form.focused(), nullptr);  // done never moves on
    click(previous);
    QTest::keyClick(previous->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form.focused(), done->lineEdit());

    // A field with nowhere to go loses focus.
    Form lone;
    auto* only = lone.add({});
    lone.show();
    click(only);
    QTest::keyClick(only->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(lone.focused(), nullptr);
}

TEST(CustomFormInput, FocusLostReportsControllerTextAndTapOnTheBox) {
    Form form;
    TextController controller("42");
    QList<std::optional<QString>> lost;
    int taps = 0;
    auto* field = form.add({.controller = &controller,
                            .prefixIcon = new QWidget,
                            .label = QString("Weight"),
                            .onTap = [&] { ++taps; },
                            .onFocusLost = [&](const std::optional<QString>& t) { lost << t; }});
    auto* other = form.add({});
    form.show();
    // A click on the box's margin focuses the field and counts as a tap.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(3, field->height() / 2));
    EXPECT_EQ(form.focused(), field->lineEdit());
    EXPECT_EQ(taps, 1);
    click(field);  // a tap on the text counts once too
    EXPECT_EQ(taps, 2);
    click(other);
    ASSERT_EQ(lost.size(), 1);
    EXPECT_EQ(lost.first(), std::optional<QString>("42"));
}

TEST(CustomFormInput, ExternalFocusNodeIsDrivenAndLeftAlive) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    FocusNode node;
    auto* field = new CustomFormInput({.readOnly = true, .focusNode = &node}, &window);
    layout->addWidget(field);
    layout->addWidget(new CustomFormInput({}, &window));
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(node.skipTraversal());
    QSignalSpy spy(&node, &FocusNode::focusChanged);
    node.requestFocus();
    EXPECT_TRUE(node.hasFocus());
    EXPECT_EQ(spy.count(), 1);
    delete field;
    EXPECT_EQ(node.widget(), nullptr);
}

TEST(CustomFormInput, FocusedFieldIsScrolledIntoView) {
    QScrollArea area;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    QList<CustomFormInput*> fields;
    for (int i = 0; i < 30; ++i) {
        fields << new CustomFormInput({}, content);
        layout->addWidget(fields.last());
    }
    area.setWidget(content);
    area.setWidgetResizable(true);
    area.resize(300, 200);
    area.show();
    QApplication::setActiveWindow(&area);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    fields[0]->lineEdit()->setFocus();
    for (int i = 0; i < 20; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), fields[20]->lineEdit());
    const QPoint inViewport = fields[20]->mapTo(area.viewport(), QPoint(0, 0));
    EXPECT_GE(inViewport.y(), 0);
    EXPECT_LE(inViewport.y() + fields[20]->height(), area.viewport()->height());
}

// A read-only field is muted across its whole box, the editor's part included; an editable one is
// white; a switch between the two repaints it.
TEST(CustomFormInput, AReadOnlyFieldIsMutedEdgeToEdge) {
    Form form;
    Theme::install();
    auto* field = form.add({.initialValue = QStringLiteral("2024/07/09"), .readOnly = true});
    form.show();
    // The far end of the editor from its text, halfway down.
    auto fillInside = [&] {
        const QImage image = field->grab().toImage();
        const QRect edit = field->lineEdit()->geometry();
        return QColor(image.pixel(edit.right() - 4, edit.center().y()));
    };
    auto fillOfTheBox = [&] {
        const QImage image = field->grab().toImage();
        return QColor(image.pixel(4, field->height() / 2));
    };
    EXPECT_EQ(fillInside(), AppColors::surfaceMuted);
    EXPECT_EQ(fillOfTheBox(), AppColors::surfaceMuted);
    field->setReadOnly(false);
    EXPECT_EQ(fillInside(), QColor(Qt::white));
    EXPECT_EQ(fillOfTheBox(), QColor(Qt::white));
}
