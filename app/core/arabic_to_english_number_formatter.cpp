/*
 * Turns digits and signs typed on Arabic, Persian or full-width keyboards into ASCII while the
 * user types, and drops characters a number or phone field does not accept. formattersFor picks
 * the chain for a keyboard type and applyFormatters runs an edit through it, each formatter also
 * working out where the caret belongs in the changed text.
 */
#include "core/arabic_to_english_number_formatter.h"

#include <algorithm>

QString ArabicToEnglishNumberFormatter::convert(const QString& input) {
    QString out = input;
    out.replace(QChar(0x066B), QLatin1Char('.'));
    // The Arabic thousands separator is removed, not replaced, which is the one step here that
    // shortens the text and so moves the caret.
    out.remove(QChar(0x066C));
    out.replace(QChar(0xFE63), QLatin1Char('-'));
    out.replace(QChar(0x2212), QLatin1Char('-'));
    out.replace(QChar(0xFF0B), QLatin1Char('+'));
    // Covers the Arabic-Indic, the Persian and the full-width digits, each a run of ten
    // consecutive code points starting at its zero.
    for (char16_t d = 0; d <= 9; ++d) {
        const QChar ascii(u'0' + d);
        out.replace(QChar(char16_t(0x0660 + d)), ascii);
        out.replace(QChar(char16_t(0x06F0 + d)), ascii);
        out.replace(QChar(char16_t(0xFF10 + d)), ascii);
    }
    return out;
}

TextEditingValue ArabicToEnglishNumberFormatter::formatEditUpdate(const TextEditingValue&,
                                                                  const TextEditingValue& newValue) const {
    const QString converted = convert(newValue.text);
    // Unchanged text is returned whole, which keeps a selected range; a converted one gets a plain
    // caret.
    if (converted == newValue.text) return newValue;
    // The extent is -1 when there is no selection, so it is brought into the text before the
    // prefix is cut.
    const int extent = std::clamp(newValue.selectionExtent, 0, int(newValue.text.size()));
    // Converting only the part before the caret gives its new place: with a thousands separator
    // second among three characters before it, the caret moves from 3 to 2.
    const int caret = int(convert(newValue.text.left(extent)).size());
    return TextEditingValue::collapsed(converted, caret);
}

TextInputFormatterList ArabicToEnglishNumberFormatter::formattersFor(const std::optional<TextInputType>& keyboardType) {
    static const auto converter = std::make_shared<const ArabicToEnglishNumberFormatter>();
    static const auto numberFilter = FilteringTextInputFormatter::allow(QStringLiteral("[0-9.+-]"));
    static const auto phoneFilter = FilteringTextInputFormatter::allow(QStringLiteral("[0-9+() -]"));
    if (!keyboardType) return {};
    // The converter must come first, since the filter knows only ASCII digits and would delete
    // Arabic ones. The filter checks single characters, so "1-2." still passes.
    if (keyboardType->kind == TextInputType::Kind::Number) return {converter, numberFilter};
    if (keyboardType->kind == TextInputType::Kind::Phone) return {converter, phoneFilter};
    return {};
}

bool ArabicToEnglishNumberFormatter::isNumericOrPhoneKeyboard(const std::optional<TextInputType>& keyboardType) {
    if (!keyboardType) return false;
    if (keyboardType->kind == TextInputType::Kind::Number) return true;
    return keyboardType->kind == TextInputType::Kind::Phone && !keyboardType->isSigned && !keyboardType->isDecimal;
}

std::shared_ptr<const FilteringTextInputFormatter> FilteringTextInputFormatter::allow(const QString& pattern) {
    // The pattern is anchored because it is tested against one character at a time.
    return std::shared_ptr<const FilteringTextInputFormatter>(
        new FilteringTextInputFormatter(QRegularExpression(QStringLiteral("^(?:%1)$").arg(pattern))));
}

TextEditingValue FilteringTextInputFormatter::formatEditUpdate(const TextEditingValue&,
                                                               const TextEditingValue& newValue) const {
    const QString& text = newValue.text;
    QString kept;
    kept.reserve(text.size());
    // Where each original position lands in the filtered text.
    auto remap = [&](int position, int keptBefore) { return position < 0 ? position : keptBefore; };
    int base = newValue.selectionBase, extent = newValue.selectionExtent;
    int composingStart = newValue.composingStart, composingEnd = newValue.composingEnd;
    int newBase = base, newExtent = extent, newCStart = composingStart, newCEnd = composingEnd;
    // Runs one step past the last character so that a caret at the end is mapped too. In "12a3" a
    // caret at 3 lands at 2, as only "12" was kept before it. Positions of -1 are never met and
    // stay as they are.
    for (int i = 0; i <= text.size(); ++i) {
        const int keptCount = int(kept.size());
        if (i == base) newBase = remap(base, keptCount);
        if (i == extent) newExtent = remap(extent, keptCount);
        if (i == composingStart) newCStart = remap(composingStart, keptCount);
        if (i == composingEnd) newCEnd = remap(composingEnd, keptCount);
        if (i == text.size()) break;
        const QString one(text.at(i));
        if (_pattern.match(one).hasMatch()) kept += text.at(i);
    }
    if (kept == text) return newValue;
    return {kept, newBase, newExtent, newCStart, newCEnd};
}

TextEditingValue applyFormatters(const TextInputFormatterList& formatters, const TextEditingValue& oldValue,
                                 const TextEditingValue& newValue) {
    TextEditingValue value = newValue;
    // Each formatter gets the previous one's result but the same old value, so the order of the
    // list matters.
    for (const auto& formatter : formatters) value = formatter->formatEditUpdate(oldValue, value);
    return value;
}
