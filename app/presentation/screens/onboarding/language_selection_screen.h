#pragma once
// The first-run choice of the interface language. The texts are fixed in both languages, since
// no language has been chosen yet; the choice takes effect on continue and is saved.
#include <QAbstractButton>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;

// One language card: the flag, the language's own name above its name in the other language,
// and a check mark while selected. Changes of selection animate over 200 ms.
class LanguageOptionCard : public QAbstractButton {
    Q_OBJECT
public:
    LanguageOptionCard(const QString& flag, const QString& ownName, const QString& otherName, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    QString ownName() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void alignNames();
    QLabel* _flag;
    QLabel* _own;
    QLabel* _other;
    bool _selected = false;
    qreal _tint = 0;
    QVariantAnimation _change;
};

class LanguageSelectionScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEntranceMs = 800;
    explicit LanguageSelectionScreen(QWidget* parent = nullptr);

    std::optional<QString> selectedLocale() const { return _selectedLocale; }
    // The continue button's label ("Continue" once English is chosen, "متابعة" otherwise).
    QString continueText() const;

private:
    void onLanguageSelected(const QString& locale);
    void onConfirm();
    void applyFrame(qreal ms);
    void refresh();

    std::optional<QString> _selectedLocale;
    QVariantAnimation _controller;
    QWidget* _logoHolder;
    QLabel* _logo;
    QGraphicsOpacityEffect* _logoOpacity;
    QWidget* _content;
    QGraphicsOpacityEffect* _contentOpacity;
    QGraphicsOpacityEffect* _buttonOpacity;
    QWidget* _column;
    LanguageOptionCard* _arabic;
    LanguageOptionCard* _english;
    QPushButton* _continue;
    QLabel* _continueLabel;  // the label and its arrow, centred together inside the button
    QLabel* _continueArrow;
};
