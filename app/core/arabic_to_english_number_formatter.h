#pragma once
// Digit normalisation: Arabic-Indic, Persian and full-width digits and signs become ASCII, so that
// numbers and dates typed in any script are compared, parsed and sent as ASCII. Also the text
// input formatters that number and phone fields run on every edit.
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <memory>
#include <optional>

// The kind of keyboard a field asks for; number kinds carry the signed and decimal flags.
struct TextInputType {
    enum class Kind { Text, Multiline, Number, Phone, Datetime, Email, Url, Name, Address };
    Kind kind = Kind::Text;
    bool isSigned = false;
    bool isDecimal = false;

    static TextInputType text() { return {Kind::Text}; }
    static TextInputType number(bool isSigned = false, bool isDecimal = false) { return {Kind::Number, isSigned, isDecimal}; }
    static TextInputType phone() { return {Kind::Phone}; }
    static TextInputType name() { return {Kind::Name}; }
    static TextInputType datetime() { return {Kind::Datetime}; }
    static TextInputType emailAddress() { return {Kind::Email}; }
    static TextInputType multiline() { return {Kind::Multiline}; }
    bool operator==(const TextInputType&) const = default;
};

// A field's text with its selection (base and extent; -1 when there is none) and composing region.
struct TextEditingValue {
    QString text;
    int selectionBase = -1;
    int selectionExtent = -1;
    int composingStart = -1;
    int composingEnd = -1;

    static TextEditingValue collapsed(QString text, int offset) { return {std::move(text), offset, offset, -1, -1}; }
    bool operator==(const TextEditingValue&) const = default;
};

// Rewrites an edit before the field shows it.
class TextInputFormatter {
public:
    virtual ~TextInputFormatter() = default;
    virtual TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) const = 0;
};
using TextInputFormatterList = QList<std::shared_ptr<const TextInputFormatter>>;

// Keeps only the characters that the pattern matches (one character at a time), nothing in their
// place; the selection moves back by the characters removed before it.
class FilteringTextInputFormatter : public TextInputFormatter {
public:
    static std::shared_ptr<const FilteringTextInputFormatter> allow(const QString& pattern);
    TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) const override;

private:
    explicit FilteringTextInputFormatter(QRegularExpression pattern) : _pattern(std::move(pattern)) {}
    QRegularExpression _pattern;
};

// Applies formatters in order.
TextEditingValue applyFormatters(const TextInputFormatterList& formatters, const TextEditingValue& oldValue,
                                 const TextEditingValue& newValue);

class ArabicToEnglishNumberFormatter : public TextInputFormatter {
public:
    // The text with the Arabic decimal separator as ".", the Arabic thousands separator removed,
    // the small hyphen-minus and minus sign as "-", the full-width plus as "+", and Arabic-Indic,
    // extended Arabic-Indic and full-width digits as ASCII digits. Everything else is kept.
    static QString convert(const QString& input);
    // The converter then an allow-only filter: "[0-9.+-]" for number kinds, "[0-9+() -]" for the
    // phone kind; an empty list for every other kind and for none.
    static TextInputFormatterList formattersFor(const std::optional<TextInputType>& keyboardType);
    // True for every number kind whatever its flags, and for the phone kind.
    static bool isNumericOrPhoneKeyboard(const std::optional<TextInputType>& keyboardType);

    // An unchanged conversion returns newValue as it is; otherwise the converted text with the
    // caret collapsed after the converted part that stood before the selection's extent.
    TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) const override;
};
