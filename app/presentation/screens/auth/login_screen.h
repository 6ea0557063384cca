#pragma once
// The sign-in form: user code, tenant code and password, handed to UserCubit::login; the home
// page replaces the whole stack on success, the message shows as it arrives on failure.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class UserCubit;

class LoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct GroupedField {
        QLineEdit* edit = nullptr;
        QLabel* error = nullptr;
        QLabel* icon = nullptr;
        QString hintKey;
    };
    QWidget* buildGroupedField(GroupedField& field, const QString& name, const QString& hintKey, const QString& icon,
                               Qt::InputMethodHints keyboard, QToolButton* trailing = nullptr);
    bool validate();
    void submit();
    void setObscurePassword(bool obscure);
    void showSubmitArea(bool loading);
    void retranslate();

    UserCubit& _userCubit;
    GroupedField _userCode;
    GroupedField _tenant;
    GroupedField _password;
    bool _obscurePassword = true;
    QToolButton* _eye;
    QLabel* _appName;
    QLabel* _welcome;
    QStackedWidget* _submitArea;
    QPushButton* _signIn;
    QLabel* _noAccount;
    QPushButton* _contact;
};
