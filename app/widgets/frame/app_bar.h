#pragma once
// The one app bar of every page: 56 px on the page colour with a rule under it; at the start the
// menu button ("menuButton", opens the drawer) or an empty place as wide, the title ("screenTitle"
// unless the page names it otherwise) centred, at the end the back button ("backButton") or an
// empty place as wide. The back arrow points to the start of the reading direction (→ in Arabic,
// ← in English) and turns when the language does. The bar marks itself as the frame's top edge, so
// messages never cover it. Both buttons are Tab stops before the page's first field, and each has
// a key of the page (menu F10, back Alt+Left: menuKey, backKey) that never acts under an overlay
// layer; their tooltips name the keys.
#include <QKeySequence>
#include <QString>
#include <QWidget>
#include <functional>

#include "widgets/drawer/scaffold.h"

class QLabel;
class QToolButton;

class AppBar : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> onMenu;  // none: no menu button
        std::function<void()> onBack;  // none: no back button
        QString titleName = QStringLiteral("screenTitle");
        // A translation key: the title follows the interface language (empty: the title is text).
        QString titleKey;
    };

    AppBar(const QString& title, Options options, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    QLabel* titleLabel() const { return _title; }
    QToolButton* menuButton() const { return _menu; }
    QToolButton* backButton() const { return _back; }

    // Adds a widget (an action of the page) between the title and the back button.
    void addAction(QWidget* action);

    static QKeySequence menuKey();
    static QKeySequence backKey();

    // The icon name of the back arrow for a reading direction.
    static QString backArrowIcon(Qt::LayoutDirection direction);

protected:
    void changeEvent(QEvent* event) override;

private:
    void _retranslate();

    QString _titleKey;
    class QHBoxLayout* _row = nullptr;
    QLabel* _title = nullptr;
    QToolButton* _menu = nullptr;
    QToolButton* _back = nullptr;
};

// The bar of a page with a side drawer: its menu button opens the page's drawer; back goes through
// the page's leave guard (Scaffold::whenMayLeave), for what back removes: the page alone when it
// goes to the page under it, every page when it goes home.
AppBar* drawerAppBar(Scaffold* screen, const QString& title, std::function<void()> onBack = {},
                     const QString& titleName = QStringLiteral("screenTitle"),
                     Scaffold::Leaving backLeaves = Scaffold::Leaving::Page);

// The bar of a full page laid over the window (print preview, quick add, an account's edit page):
// no menu, the back button closes the page.
AppBar* pageAppBar(QWidget* page, const QString& title, std::function<void()> onBack,
                   const QString& titleName = QStringLiteral("pageTitle"));
