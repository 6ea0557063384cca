#pragma once
// The invoice screen of sales, purchases, sales returns and purchase returns: one invoice at a
// time, paged through the invoices of the current branch, searched by number, created, edited,
// deleted, printed and shared. Return invoices can start from an existing invoice (the lookup
// card in add mode). What the screen does lives in SalesScreenController; this class draws it.
//
// Keyboard: the form is one ordered traversal group (header 100 to 140, rows from 1000, the
// discount fields 90000 and 90010, payments from 100001, the entry number 200000); Tab and Enter
// walk it. The bar's keys: Ctrl+N new, Ctrl+S confirm, Ctrl+F search, Ctrl+P print, Page Up and
// Page Down previous and next. Escape closes popups and dialogs only; it never drops the form.
//
// Object names for tests: appBar, menuButton, screenTitle, backButton, modeBanner,
// salesScroll, salesPlaceholder, emptyCard, emptyMessage, createInvoiceButton, initFailedCard,
// retryButton, sourceLookupCard, sourceLookupField, sourceLookupButton, salesForm, scrollToTop,
// documentBottomBar.
#include <QPointer>
#include <memory>
#include <optional>

#include "presentation/screens/sale/sales_screen_controller.h"
#include "widgets/drawer/scaffold.h"

class DocumentBottomBar;
class InitSaleSelectionCubit;
class KayedInfo;
class ModeBanner;
class ProductsInvoiceBuilder;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class SaleCalculationCubit;
class SaleCubit;
class SaleInvoiceBuilder;
class SaleProductCubit;
class SaleProductsVisibilityCubit;
class SaleSettingCubit;
class ScrollButtonCubit;
class ScrollController;
class ShimmerLoading;
class TotalsInvoiceBuilder;
class ZatcaStatusBadge;

// The route's state holders the screen and its sections use.
struct SalesScreenCubits {
    SaleCubit& sale;
    InitSaleSelectionCubit& selection;
    SaleCalculationCubit& calculation;
    SaleProductCubit& products;
    SaleProductsVisibilityCubit& visibility;
    SaleSettingCubit& settings;
};

class SalesScreen : public Scaffold, private SalesScreenView {
    Q_OBJECT
public:
    static constexpr int kWideWidth = 900;          // from here the badge and the entry card stand side by side
    static constexpr int kPlaceholderHeight = 100;  // each of the three loading boxes

    // titleKey: the translation key of the title, shown in the language of the moment; none shows
    // "sale.sales_invoice_title".
    SalesScreen(SalesScreenCubits cubits, std::optional<QString> titleKey, bool isPurchase, bool isSalesBack,
                bool isPurchasesBack, QWidget* parent = nullptr);
    ~SalesScreen() override;

    // The title of its own, in the language of the moment (none for the sales invoice).
    std::optional<QString> screenTitle() const;
    QString shownTitle() const;
    const SalesScreenFlags& flags() const { return _controller->flags(); }
    SalesScreenController& controller() { return *_controller; }
    DocumentBottomBar* bottomBar() const { return _bar; }
    ModeBanner* banner() const { return _banner; }
    QScrollArea* scrollArea() const { return _scroll; }
    // The form's sections while a form is shown (else nullptr).
    SaleInvoiceBuilder* invoiceBuilder() const { return _builder; }
    TotalsInvoiceBuilder* totals() const { return _totals; }
    ProductsInvoiceBuilder* products() const { return _products; }
    KayedInfo* kayedInfo() const { return _kayed; }
    ZatcaStatusBadge* zatcaBadge() const { return _badge; }
    QLineEdit* sourceLookupField() const { return _lookupField; }
    ScrollButtonCubit& scrollButtonCubit() const { return *_scrollButtonCubit; }

    void onClosePressed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // SalesScreenView
    void render() override;
    void showMessage(const QString& text) override;
    void openPrint(const QString& url, const QString& viewUrl) override;
    void share(const QString& url, const QString& failureMessage) override;
    void clearSourceLookup() override;
    bool readyToWrite() override;

    QWidget* _buildAppBar();
    QWidget* _buildEmptyCard();
    QWidget* _buildInitFailedCard();
    QWidget* _buildSourceSalesLookup();
    void _renderForm();
    void _renderExtras();
    void _onSearchBondPressed();
    void _onFetchSourceSalesPressed();
    // The first field of the form that takes typing, in the form's order.
    void _focusFirstField();
    void _retranslate();
    bool _isTablet() const;
    bool _isWide() const;

    SalesScreenCubits _cubits;
    std::optional<QString> _titleKey;
    std::unique_ptr<ScrollButtonCubit> _scrollButtonCubit;
    ScrollController* _scrollController = nullptr;
    SalesScreenController* _controller = nullptr;

    QLabel* _title = nullptr;
    ModeBanner* _banner = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _content = nullptr;
    ShimmerLoading* _placeholder = nullptr;
    QWidget* _emptyCard = nullptr;
    QLabel* _emptyTitle = nullptr;
    QLabel* _emptyMessage = nullptr;
    QPushButton* _createButton = nullptr;
    QWidget* _initFailedCard = nullptr;
    QLabel* _initFailedMessage = nullptr;
    QPushButton* _retryButton = nullptr;
    QWidget* _lookupCard = nullptr;
    QLabel* _lookupTitle = nullptr;
    QLabel* _lookupSource = nullptr;  // "loaded from invoice N" after a lookup
    QLineEdit* _lookupField = nullptr;
    QPushButton* _lookupButton = nullptr;
    QWidget* _lookupSpinner = nullptr;
    QWidget* _formArea = nullptr;
    QVBoxLayout* _formLayout = nullptr;
    SaleInvoiceBuilder* _builder = nullptr;
    ProductsInvoiceBuilder* _products = nullptr;
    TotalsInvoiceBuilder* _totals = nullptr;
    QWidget* _extras = nullptr;
    KayedInfo* _kayed = nullptr;
    ZatcaStatusBadge* _badge = nullptr;
    DocumentBottomBar* _bar = nullptr;
    class ScrollToTopButton* _scrollTop = nullptr;
    bool _wasEditable = false;
    EditBaseline _typed;  // the form's store body when it opened for typing

    // What the form was last drawn with.
    const SaleInvoiceData* _shownForm = nullptr;
    struct Shape {
        bool readOnly, addMode, tablet, wide, numberLocked;
        bool operator==(const Shape&) const = default;
    };
    std::optional<Shape> _shownShape;
    std::optional<Shape> _extrasShape;
    const SaleInvoiceData* _extrasForm = nullptr;
};
