#include "presentation/screens/report/report_screen_frame.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/helper/di.h"
#include "platform/localization.h"
#include "platform/navigator.h"
#include "widgets/dialog/overlay_layers.h"
#include "widgets/drawer/custom_drawer.h"
#include "widgets/feedback/toast.h"
#include "widgets/invoice/branch_changed_listener.h"
#include "widgets/invoice/invoice_utils.h"
#include "widgets/report/report_conditions_popup.h"
#include "platform/retranslator.h"
#include "widgets/report/report_content_builder.h"
#include "widgets/report/report_fields_visibility.h"
#include "widgets/responsive/screen_breakpoints.h"
#include "widgets/responsive/scroll_controller_binding.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/plain_text.h"
#include "widgets/theme/theme.h"

ReportBottomAction::ReportBottomAction(const QString& icon, const QString& label, const QColor& color, QWidget* parent)
    : QAbstractButton(parent), _icon(icon), _color(color) {
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_onTap) _onTap();
    });
    auto* spin = new QTimer(this);
    spin->setInterval(60);
    connect(spin, &QTimer::timeout, this, [this] {
        _angle = (_angle + 30) % 360;
        if (_busy) update();
    });
    spin->start();
}

void ReportBottomAction::setBusy(bool busy) {
    _busy = busy;
    update();
}

void ReportBottomAction::setOnTap(std::function<void()> onTap) {
    _onTap = std::move(onTap);
    setEnabled(bool(_onTap));
    update();
}

void ReportBottomAction::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = _color;
    if (!isEnabled() && !_busy) color.setAlphaF(0.4);
    const QRect iconRect((width() - 24) / 2, 6, 24, 24);
    if (_busy) {
        painter.setPen(QPen(color, 2));
        painter.drawArc(iconRect.adjusted(2, 2, -2, -2), -_angle * 16, 270 * 16);
    } else {
        painter.setPen(color);
        painter.setFont(MaterialIcons::font(24));
        painter.drawText(iconRect, Qt::AlignCenter, MaterialIcons::glyph(_icon));
    }
    painter.setPen(color);
    painter.setFont(Theme::font(9, true));
    const QRect labelRect(2, 32, width() - 4, height() - 34);
    painter.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, labelRect.width()));
}

ReportScreenFrame::ReportScreenFrame(ReportCubits cubits, QString titleKey, QWidget* parent)
    : Scaffold(std::make_shared<ScaffoldKey>(), parent),
      _cubits(cubits),
      _titleKey(std::move(titleKey)),
      _texts(new Retranslator(this)) {
    setObjectName(QStringLiteral("reportScreen"));
    setDrawerBuilder([](const ScaffoldKeyPtr& key) { return new CustomDrawer(key); });
    _scrollController = new ScrollController(this);
    _scrollButtonCubit = std::make_unique<ScrollButtonCubit>();

    auto* page = new QWidget;
    Theme::fillBackground(page, AppColors::page);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("reportAppBar"));
    bar->setFixedHeight(56);
    Theme::fillBackground(bar, AppColors::primary);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 0, 8, 0);
    auto* menu = new QToolButton(bar);
    menu->setObjectName(QStringLiteral("menuButton"));
    menu->setIcon(MaterialIcons::icon(QStringLiteral("menu"), Qt::white));
    menu->setIconSize(QSize(24, 24));
    menu->setAutoRaise(true);
    connect(menu, &QToolButton::clicked, this, [this] {
        if (Scaffold* scaffold = key()->currentState()) scaffold->openDrawer();
    });
    auto* titleLabel = plainLabel(QString(), bar);
    _texts->text(titleLabel, _titleKey);
    titleLabel->setObjectName(QStringLiteral("reportTitle"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setFont(Theme::font(13, true));
    titleLabel->setStyleSheet(QStringLiteral("color: white;"));
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("backButton"));
    _texts->add(back, [back] {
        back->setIcon(MaterialIcons::icon(Localization::instance().isRightToLeft() ? QStringLiteral("arrow_back")
                                                                                   : QStringLiteral("arrow_forward"),
                                          Qt::white));
    });
    back->setIconSize(QSize(24, 24));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [] {
        if (Navigator* nav = Navigator::instance()) nav->pop();
    });
    barRow->addWidget(menu);
    barRow->addWidget(titleLabel, 1);
    barRow->addWidget(back);
    column->addWidget(bar);

    auto* body = new QWidget(page);
    _sections = new QBoxLayout(QBoxLayout::TopToBottom, body);
    _sections->setContentsMargins(16, 16, 16, 8);
    _sections->setSpacing(20);
    _filterArea = new QWidget(body);
    _filterArea->setObjectName(QStringLiteral("reportFilterArea"));
    new QVBoxLayout(_filterArea);
    _filterArea->layout()->setContentsMargins(0, 0, 0, 0);
    _resultsArea = new QWidget(body);
    _resultsArea->setObjectName(QStringLiteral("reportResultsArea"));
    new QVBoxLayout(_resultsArea);
    _resultsArea->layout()->setContentsMargins(0, 0, 0, 0);
    _sections->addWidget(_filterArea, 0);
    _sections->addWidget(_resultsArea, 1);
    column->addWidget(body, 1);

    auto* bottom = new QWidget(page);
    bottom->setObjectName(QStringLiteral("reportBottomBar"));
    Theme::fillBackground(bottom, AppColors::surfaceMuted);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(8, 4, 8, 4);
    const struct {
        const char* icon;
        const char* label;
        QColor color;
        const char* name;
    } actions[] = {{"search", "button.view", AppColors::primary, "viewAction"},
                   {"print", "button.print", AppColors::purple, "printAction"},
                   {"edit_note", "report.edit_fields", AppColors::info, "fieldsAction"},
                   {"rule", "report.conditions", AppColors::warning, "conditionsAction"}};
    for (const auto& a : actions) {
        auto* action = new ReportBottomAction(QString::fromLatin1(a.icon), QString(), a.color, bottom);
        _texts->text(action, QString::fromLatin1(a.label));
        action->setObjectName(QString::fromLatin1(a.name));
        bottomRow->addWidget(action, 1);
        _actions << action;
    }
    column->addWidget(bottom);
    setBody(page);

    _scrollTop = new QToolButton(page);
    _scrollTop->setObjectName(QStringLiteral("scrollTopButton"));
    _scrollTop->setIcon(MaterialIcons::icon(QStringLiteral("arrow_upward"), Qt::white));
    _scrollTop->setIconSize(QSize(22, 22));
    _scrollTop->setFixedSize(44, 44);
    _scrollTop->setStyleSheet(QStringLiteral("background: %1; border-radius: 22px;").arg(AppColors::slate.name()));
    _scrollTop->hide();
    connect(_scrollTop, &QToolButton::clicked, this, [this] { _scrollButtonCubit->scrollToTop(); });
    _scrollButtonCubit->listen(this, [this](const auto& state) {
        _scrollTop->setVisible(stateIs<ScrollButtonVisible>(state));
        placeScrollTop();
    });

    new PageShortcut(QKeySequence(QStringLiteral("Ctrl+P")), this, [this] {
        if (_actions[1]->isEnabled()) _actions[1]->click();
    });
    new PageShortcut(QKeySequence(QStringLiteral("Ctrl+Return")), this, [this] {
        if (_actions[0]->isEnabled()) _actions[0]->click();
    });
    connect(&Localization::instance(), &Localization::localeChanged, this, &ReportScreenFrame::rebuildAreas);
}

void ReportScreenFrame::rebuildAreas() {
    if (_filterMaker) setFilterWidget(_filterMaker());
    if (_resultsMaker) setResultsWidget(_resultsMaker());
    placeScrollTop();
}

ReportScreenFrame::~ReportScreenFrame() {
    if (_scrollButtonCubit) _scrollButtonCubit->close();
}

void ReportScreenFrame::start(qint64 reportKind) {
    _defBranch = di::sl().get<BranchCubit>().currentBranchId().value_or(-1);
    _cubits.settings.initializeSettings();
    _scrollButtonCubit->initialize(_scrollController);
    new BranchChangedListener([this](qint64 id) { _defBranch = id; }, this);
    _cubits.report.listen(this, [this](const auto& state) { onReportState(state); });
    _actions[0]->setOnTap([this] { _onSearch(); });
    _actions[1]->setOnTap([this] { _onPrint(); });
    _actions[2]->setOnTap([this] { _onEditFields(noReportKey()); });
    _actions[3]->setOnTap([this] { _onConditionsPressed(noReportKey()); });
    _resultsMaker = [this] { return buildResultsIdle(); };
    setResultsWidget(_resultsMaker());
    arrange(isWide());
    _wide = isWide();
    _cubits.report.initReport(reportKind);
}

ReportTypePtr ReportScreenFrame::selectedReportType() const {
    if (!_initReportData) return nullptr;
    const auto& id = _cubits.selection.state()->reportTypeId;
    if (!id) return nullptr;
    for (const ReportTypePtr& t : _initReportData->reportTypes)
        if (t->id == *id) return t;
    return nullptr;
}

QWidget* ReportScreenFrame::scrollTopButton() const { return _scrollTop; }

void ReportScreenFrame::showLongTopToast(const QString& text) {
    Toast::show(this, text, ToastKind::Info, ToastPosition::Top, 3500);
}

void ReportScreenFrame::_onEditFields(const QString& noReportKey) {
    const ReportTypePtr type = selectedReportType();
    if (!type) return showLongTopToast(tx(noReportKey));
    ReportFieldVisibilityCubit* visibility = &_cubits.visibility;
    QPointer<ReportFieldVisibilityCubit> guard(visibility);
    ReportFieldsVisibility::showFieldEditModal(
        this,
        [guard, type](const FieldVisibility& edited) {
            if (guard) guard->saveVisibilitySettings(edited, type);
        },
        *visibility);
}

void ReportScreenFrame::_onConditionsPressed(const QString& noReportKey) {
    const ReportTypePtr type = selectedReportType();
    if (!type) return showLongTopToast(tx(noReportKey));
    ReportConditionsPopup::show(this, *type);
}

void ReportScreenFrame::setFilterWidget(QWidget* w) {
    if (_filterWidget) _filterWidget->deleteLater();
    _filterWidget = w;
    if (w) _filterArea->layout()->addWidget(w);
}

void ReportScreenFrame::setResultsWidget(QWidget* w) {
    if (_resultsWidget) _resultsWidget->deleteLater();
    _resultsWidget = w;
    _content = qobject_cast<ReportContentBuilder*>(w);
    if (w) static_cast<QVBoxLayout*>(_resultsArea->layout())->addWidget(w, 1);
    if (_content) {
        _scrollController->setOffset(0);
        ScrollControllerBinding::bind(_scrollController, _content->scrollingView());
    } else {
        _scrollController->setOffset(0);
    }
}

void ReportScreenFrame::onReportState(const std::shared_ptr<const ReportState>& state) {
    // Each area remembers how it was made, so that a language change makes it again.
    auto showFilter = [this](std::function<QWidget*()> make) {
        _filterMaker = std::move(make);
        setFilterWidget(_filterMaker());
    };
    auto showResults = [this](std::function<QWidget*()> make) {
        _resultsMaker = std::move(make);
        setResultsWidget(_resultsMaker());
    };
    if (stateIs<InitReportLoading>(state)) showFilter([this] { return buildFilterLoading(); });
    if (auto* s = stateAs<InitReportSuccess>(state)) {
        _initReportData = s->initReportData;
        if (!_initReportData->reportTypes.isEmpty()) {
            _cubits.selection.init(accounts_filter::value(_initReportData->accountsFilters.first()),
                                   _initReportData->reportTypes.first()->id);
            _cubits.visibility.initializeVisibility(*_initReportData->reportTypes.first());
        }
        showFilter([this] { return buildFilter(*_initReportData); });
    }
    if (auto* s = stateAs<InitReportError>(state)) {
        showStateError(s->msg);
        showFilter([this, msg = s->msg] { return buildFilterError(msg); });
    }
    if (stateIs<ReportContentLoading>(state)) showResults([this] { return buildResultsLoading(); });
    if (auto* s = stateAs<ReportContentSuccess>(state))
        showResults([this, data = s->reportData] { return buildContent(data); });
    if (auto* s = stateAs<ReportContentError>(state)) {
        showStateError(s->msg);
        showResults([this, msg = s->msg] { return buildResultsError(msg); });
    }
    if (auto* s = stateAs<PrintReportError>(state)) showStateError(s->msg);
    if (auto* s = stateAs<PrintReportSuccess>(state)) openPrintUrlInBrowser(this, s->url);
    updateBar(state);
}

ReportContentBuilder::Layout ReportScreenFrame::contentLayout() const {
    return isTabletWidth(this) ? ReportContentBuilder::Layout::Table : ReportContentBuilder::Layout::Cards;
}

ReportContentBuilder* ReportScreenFrame::buildContent(const ReportData& data) {
    return new ReportContentBuilder(data, _cubits.settings, _cubits.visibility, nullptr, contentLayout());
}

void ReportScreenFrame::updateBar(const std::shared_ptr<const ReportState>& state) {
    if (!lockBarWhileBusy()) return;
    const bool viewing = stateIs<ReportContentLoading>(state);
    const bool printing = stateIs<PrintReportLoading>(state);
    const bool busy = viewing || printing;
    _actions[0]->setBusy(viewing);
    _actions[1]->setBusy(printing);
    for (ReportBottomAction* a : _actions) a->setEnabled(!busy);
}

void ReportScreenFrame::arrange(bool wide) {
    _sections->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    _sections->setStretch(0, wide ? 2 : 0);
    _sections->setStretch(1, wide ? 3 : 1);
}

void ReportScreenFrame::resizeEvent(QResizeEvent* event) {
    Scaffold::resizeEvent(event);
    if (isWide() != _wide) {
        _wide = isWide();
        arrange(_wide);
    }
    // Across the tablet breakpoint the rows on screen change between cards and the table.
    if (_content && _content->layout() != contentLayout()) setResultsWidget(buildContent(_content->reportData()));
    placeScrollTop();
}

void ReportScreenFrame::placeScrollTop() {
    if (!_scrollTop || !_scrollTop->parentWidget()) return;
    QWidget* page = _scrollTop->parentWidget();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int x = rtl ? 16 : page->width() - 16 - _scrollTop->width();
    _scrollTop->move(x, page->height() - 64 - 8 - _scrollTop->height());
    _scrollTop->raise();
}
