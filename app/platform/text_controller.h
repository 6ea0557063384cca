#pragma once
// The editable text of one form field, owned by the form that holds it. A CustomFormInput binds to
// a controller and keeps both in step; forms compute on controller texts without touching widgets.
#include <QObject>
#include <QString>

class TextController : public QObject {
    Q_OBJECT
public:
    explicit TextController(QString text = {}, QObject* parent = nullptr) : QObject(parent), _text(std::move(text)) {}

    const QString& text() const { return _text; }
    void setText(const QString& text) {
        if (_released || text == _text) return;
        _text = text;
        emit textChanged(_text);
    }
    void clear() { setText(QString()); }

    // A released controller belongs to a form that was replaced or closed; it ignores further edits.
    void release() {
        if (_released) return;
        _released = true;
        emit released();
    }
    bool isReleased() const { return _released; }

signals:
    void textChanged(const QString& text);
    void released();

private:
    QString _text;
    bool _released = false;
};
