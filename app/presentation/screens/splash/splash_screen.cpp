/*
 * Plays the entrance of the first screen, then decides where the user goes. The constructor asks
 * for the update check, builds the widgets and starts the run, and each step of the run redraws
 * the frame from the elapsed time alone. When the run finishes, control passes through a chain of
 * asynchronous waits: first the update answer, then the restored session, then the replacement of
 * this screen. A required update breaks that chain with a dialog that stays up, so no route is
 * pushed.
 */
#include "presentation/screens/splash/splash_screen.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "business_logic/cubit/user/user_cubit.h"
#include "business_logic/helper/di.h"
#include "platform/continuation.h"
#include "platform/localization.h"
#include "platform/navigator.h"
#include "platform/preferences.h"
#include "presentation/screens/splash/animation_interval.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/theme/app_icon.h"
#include "widgets/theme/theme.h"
#include "widgets/theme/plain_text.h"

namespace {
// Full size of the icon in pixels. Its holder is 24 larger because OutBack overshoots its end by
// about a tenth: the scale peaks near 1.05, giving about 134 pixels, which still fits in 152.
constexpr int kIconSize = 128;
constexpr int kNameSlide = 24;
constexpr int kSubtitleSlide = 16;
constexpr int kDividerWidth = 120;

// A dialog that neither Escape nor the window's close button can close.
class RequiredUpdateDialog : public QDialog {
public:
    using QDialog::QDialog;
    // QDialog turns Escape into reject(), so an empty body keeps the dialog open. accept() and
    // done() are untouched and would still close it.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// A fixed-size box in which a child is placed by hand (scaled or slid).
QWidget* holder(QWidget* parent, int width, int height) {
    // The fixed size keeps the column layout still while the child moves. The child is in no
    // layout, so nothing overrides the geometry that applyFrame sets.
    auto* box = new QWidget(parent);
    box->setFixedSize(width, height);
    return box;
}
}  // namespace

SplashScreen::SplashScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SplashScreen"));
    Theme::fillBackground(this, Qt::white);

    // The update check runs while the entrance plays.
    _appUpdateCheck = AppUpdateService::instance().checkForRequiredUpdate();

    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(0);

    _iconHolder = holder(this, kIconSize + 24, kIconSize + 24);
    _icon = new QLabel(_iconHolder);
    _icon->setObjectName(QStringLiteral("splashIcon"));
    _icon->setPixmap(AppIcon::pixmap());
    // The label's geometry changes on each step, and the pixmap has to stretch with it for the
    // scaling to show.
    _icon->setScaledContents(true);
    _iconOpacity = new QGraphicsOpacityEffect(_icon);
    _icon->setGraphicsEffect(_iconOpacity);

    QFont nameFont = Theme::font(26, true);
    // One line of text plus the slide distance: the label starts 24 pixels down, touching the
    // holder's bottom edge, and ends at the top without being clipped.
    _nameHolder = holder(this, 360, QFontMetrics(nameFont).height() + kNameSlide);
    _name = new QLabel(kBrandTitle, _nameHolder);
    _name->setObjectName(QStringLiteral("splashBrand"));
    _name->setFont(nameFont);
    _name->setAlignment(Qt::AlignCenter);
    _name->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::primary.name()));
    _nameOpacity = new QGraphicsOpacityEffect(_name);
    _name->setGraphicsEffect(_nameOpacity);

    _dividerHolder = holder(this, kDividerWidth, 18);
    _divider = new QFrame(_dividerHolder);
    _divider->setObjectName(QStringLiteral("splashDivider"));
    _divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(AppColors::accent.name()));

    QFont subtitleFont = Theme::font(10, true);
    subtitleFont.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    _subtitleHolder = holder(this, 360, QFontMetrics(subtitleFont).height() + kSubtitleSlide);
    _subtitle = new QLabel(kSubtitle, _subtitleHolder);
    _subtitle->setObjectName(QStringLiteral("splashSubtitle"));
    _subtitle->setFont(subtitleFont);
    _subtitle->setAlignment(Qt::AlignCenter);
    _subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
    _subtitleOpacity = new QGraphicsOpacityEffect(_subtitle);
    _subtitle->setGraphicsEffect(_subtitleOpacity);

    for (QWidget* w : {_iconHolder, _nameHolder, _dividerHolder, _subtitleHolder})
        column->addWidget(w, 0, Qt::AlignHCenter);

    // Connected before the run starts, so its end cannot be missed.
    connect(&_controller, &QVariantAnimation::finished, this, &SplashScreen::navigateToNextScreen);
    // Must stay last: startEntrance draws frame 0 before it returns, and applyFrame uses every
    // holder, label and opacity effect created above.
    startEntrance(_controller, kDurationMs, this, [this](qreal ms) { applyFrame(ms); });
}

// Places everything for one moment of the run. It keeps nothing between calls, so skipped steps do
// no harm and the last frame is the resting layout.
void SplashScreen::applyFrame(qreal ms) {
    const qreal t = ms / kDurationMs;
    // The seven parts start in order, overlap, and all end before the run is over.
    const qreal iconOpacity = intervalProgress(t, 0.00, 0.30, QEasingCurve::OutQuad);
    const qreal iconScale = lerp(0.5, 1.0, intervalProgress(t, 0.00, 0.45, QEasingCurve::OutBack));
    const qreal nameOpacity = intervalProgress(t, 0.25, 0.55, QEasingCurve::OutQuad);
    const qreal nameSlide = intervalProgress(t, 0.25, 0.60, QEasingCurve::OutCubic);
    const qreal dividerWidth = intervalProgress(t, 0.45, 0.75, QEasingCurve::InOutCubic);
    const qreal subtitleOpacity = intervalProgress(t, 0.60, 0.85, QEasingCurve::OutQuad);
    const qreal subtitleSlide = intervalProgress(t, 0.60, 0.90, QEasingCurve::OutCubic);

    // Centred by hand: at the start the side is 64 and the offset (152 - 64) / 2 = 44, at the end
    // 128 and 12.
    const int side = qRound(kIconSize * iconScale);
    const QSize box = _iconHolder->size();
    _icon->setGeometry((box.width() - side) / 2, (box.height() - side) / 2, side, side);
    _iconOpacity->setOpacity(iconOpacity);

    _name->setGeometry(0, qRound(kNameSlide * (1.0 - nameSlide)), _nameHolder->width(),
                       _nameHolder->height() - kNameSlide);
    _nameOpacity->setOpacity(nameOpacity);

    // The line grows from its middle: at half progress it is 60 wide and starts at 30, at full
    // progress 120 wide from 0.
    const int dividerWidthPx = qRound(kDividerWidth * dividerWidth);
    _divider->setGeometry((kDividerWidth - dividerWidthPx) / 2, 8, dividerWidthPx, 2);

    _subtitle->setGeometry(0, qRound(kSubtitleSlide * (1.0 - subtitleSlide)), _subtitleHolder->width(),
                           _subtitleHolder->height() - kSubtitleSlide);
    _subtitleOpacity->setOpacity(subtitleOpacity);
}

// Runs when the entrance ends. If the update check is still pending, the last frame stays on
// screen until it answers.
void SplashScreen::navigateToNextScreen() {
    // The continuation is dropped when the screen is gone.
    thenWhileAlive(this, _appUpdateCheck, [this](const std::optional<AppUpdateInfo>& info) {
        if (info) {
            showRequiredUpdateDialog(*info);
            return;
        }
        // The stored session may still be on its way from the keyring: the next screen is chosen
        // from the restored session, never from a half-restored one.
        thenWhileAlive(this, di::restoreSession(), [this](const QFuture<void>&) { replaceWithNextScreen(); });
    });
}

// A missing preference counts as false, so onboarding comes first even when a user is logged in.
// The login check reads the restored session, so call this only after restoreSession has finished.
// Without a navigator nothing happens and this screen stays.
void SplashScreen::replaceWithNextScreen() {
    const bool onboardingComplete = Preferences::instance().getBool(QStringLiteral("onboarding_complete")).value_or(false);
    QString next;
    if (!onboardingComplete)
        next = QStringLiteral("/language-selection-screen");
    else if (!di::sl().get<UserCubit>().loggedInUser())
        next = QStringLiteral("/login-screen");
    else
        next = QStringLiteral("/");
    if (auto* navigator = Navigator::instance()) navigator->pushReplacementNamed(next);
}

void SplashScreen::showRequiredUpdateDialog(const AppUpdateInfo& info) {
    auto* dialog = new RequiredUpdateDialog(this);
    _updateDialog = dialog;
    dialog->setObjectName(QStringLiteral("requiredUpdateDialog"));
    dialog->setWindowTitle(tx(QStringLiteral("app_update.title")));
    // CustomizeWindowHint drops the default title bar controls and WindowTitleHint brings back the
    // title alone, so no close button is asked for.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog->setModal(true);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);
    auto* title = new QLabel(tx(QStringLiteral("app_update.title")), dialog);
    title->setObjectName(QStringLiteral("updateTitle"));
    title->setFont(Theme::font(13.5, true));
    // The version is optional; without it the message uses the text that names none.
    auto* message = plainLabel(info.version ? tx(QStringLiteral("app_update.version_message"), {{QStringLiteral("version"), *info.version}})
                                            : tx(QStringLiteral("app_update.message")),
                               dialog);
    message->setObjectName(QStringLiteral("updateMessage"));
    message->setWordWrap(true);
    message->setFont(Theme::font(11));
    auto* button = new QPushButton(tx(QStringLiteral("app_update.update_button")), dialog);
    button->setObjectName(QStringLiteral("updateButton"));
    Theme::setRole(button, "filled");
    button->setMinimumHeight(40);
    layout->addWidget(title);
    layout->addWidget(message);
    layout->addWidget(button, 0, Qt::AlignRight);
    // info is captured by copy because the click comes long after the referenced argument is gone.
    // The click does not close the dialog, so the user can press again after a failure.
    connect(button, &QPushButton::clicked, this, [this, info] { openAppStore(info); });
    dialog->resize(380, dialog->sizeHint().height());
    // open() returns at once, unlike exec(), so no nested event loop runs here.
    dialog->open();
}

// Only a failure is reported, on the window that holds this screen; after a success the dialog
// simply remains.
void SplashScreen::openAppStore(const AppUpdateInfo& info) {
    thenWhileAlive(this, AppUpdateService::instance().openStore(info), [this](bool opened) {
        if (!opened) SnackBar::show(window(), tx(QStringLiteral("app_update.open_store_failed")));
    });
}
