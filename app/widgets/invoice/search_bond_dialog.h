#pragma once
// Search a document by its number: a dialog with the screen's title, a number field (digits of
// any script become ASCII) that has the focus, and "button.cancel" and "button.search". Enter in
// the field or "button.search" searches what was typed; "button.cancel" and Escape cancel.
#include <QFuture>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

class SearchBondDialog {
public:
    // Opens the dialog over the window of context; gives the number to search (see normalise), or
    // none when the dialog was cancelled or nothing but blanks was typed.
    static QFuture<std::optional<QString>> show(QWidget* context, const QString& titleKey, const QString& hintKey);
    // The text trimmed, its digits in ASCII; none when that leaves nothing ("  ١٥ " gives "15").
    static std::optional<QString> normalise(const QString& text);
};

// A screen's search button: asks for a number, then, if the screen still exists, clears the
// focus and hands the number to onNumber (which asks the state holder to show that document).
void searchBondNumber(QWidget* screen, const QString& titleKey, const QString& hintKey,
                      std::function<void(const QString& number)> onNumber);
