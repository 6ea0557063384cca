#pragma once
// Pieces shared by the account statement and the balance inquiry pages: the top bar (menu, centred
// title, back), the texts that follow the interface language, the long top toast and the width at
// which the filter fields stand side by side.
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "platform/retranslator.h"

class QWidget;
class Scaffold;

namespace statement_page {

constexpr int kWideLayoutWidth = 900;

// The texts follow the interface language through the shared Retranslator.
using Retranslator = ::Retranslator;

// The page's top bar: "menuButton" opens the page's drawer, "pageTitle" shows tr(titleKey),
// "backButton" calls onBack.
QWidget* topBar(Scaffold* page, const QString& titleKey, std::function<void()> onBack, Retranslator* texts);

// A check before an action failed: a toast at the top of the window for a long moment.
void longTopToast(QWidget* anchor, const QString& text);
// A short toast at the top of the window.
void shortTopToast(QWidget* anchor, const QString& text);
// A message a state holder published: a snack bar.
void snack(QWidget* anchor, const QString& message);

// Takes a section's old content out of the page at once (it may be the sender of the signal being
// handled, so it is deleted later).
void retire(QWidget* content);


// The init failure in a filter area: the message and a retry button ("retryButton").
QWidget* retryPanel(const QString& message, std::function<void()> onRetry, QWidget* parent);

}  // namespace statement_page
