/*
 * Writes numbers the way the chosen language does. The settings give a locale code, the
 * constructor turns it into a QLocale, and the formatting methods use that locale for signs,
 * grouping and the decimal point. Decimals are first made into plain text and then go through
 * number(), which removes an exponent, splits the text at the point and groups the whole part.
 * Text that isn't a number comes back unchanged.
 */
#include "widgets/LocalNumbers.h"

#include "model/Numbers.h"
#include "settings/KeyTables.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace mq::ui {

namespace {

// The shipped sections and the language each stands for.
constexpr std::pair<std::string_view, std::string_view> kShipped[] = {
    {"ENG", "en"}, {"GER", "de"}, {"FRE", "fr"}, {"SPA", "es"}, {"ITA", "it"}, {"DUT", "nl"},
};

bool sameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter because tolower is undefined for a negative char.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Empty text is not a number here, which lets callers treat an empty result as a failure.
bool digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "1.2345e+06" as plain digits and decimals: "1234500"; "" when the text is not of that form.
std::string withoutExponent(std::string_view text) {
    const std::size_t e = text.find_first_of("eE");
    if (e == std::string_view::npos) return std::string(text);
    std::string_view mantissa = text.substr(0, e), exponent = text.substr(e + 1);
    bool negative = false;
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
        negative = exponent[0] == '-';
        exponent.remove_prefix(1);
    }
    // At most three digits keeps stoi from overflowing and limits the zeros added below to about a
    // thousand.
    if (!digits(exponent) || exponent.size() > 3) return {};
    int shift = std::stoi(std::string(exponent));
    if (negative) shift = -shift;
    const std::size_t point = mantissa.find('.');
    std::string whole(mantissa.substr(0, point));
    std::string fraction(point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1));
    if (!digits(whole) || (!fraction.empty() && !digits(fraction))) return {};
    std::string all = whole + fraction;
    // The point's place counted from the start of the joined digits; it may fall before or beyond
    // them.
    int pointAt = static_cast<int>(whole.size()) + shift;
    // For "1.5e-3" the digits are "15" and the place is -2, so three zeros go in front and the
    // result is "0.0015".
    if (pointAt <= 0) {
        all.insert(0, static_cast<std::size_t>(-pointAt) + 1, '0');
        pointAt = 1;
    }
    // For "2.5e3" the digits "25" are filled up to place 4, giving "2500" without a point.
    if (pointAt >= static_cast<int>(all.size())) {
        all.append(static_cast<std::size_t>(pointAt) - all.size(), '0');
        return all;
    }
    return all.substr(0, static_cast<std::size_t>(pointAt)) + "." +
           all.substr(static_cast<std::size_t>(pointAt));
}

} // namespace

// The section's own locale key wins, then the table of shipped sections; empty means that neither
// named a locale.
std::string languageLocale(const SettingsReader& settings) {
    const auto code = settings.language();
    if (!code) return {};
    std::string locale = settings.read(*code, texts::kLocaleKey, "");
    if (!locale.empty()) return locale;
    for (const auto& [section, language] : kShipped)
        if (sameNoCase(*code, section)) return std::string(language);
    return {};
}

LocalNumbers::LocalNumbers(const SettingsReader& settings) {
    const std::string code = languageLocale(settings);
    locale_ = code.empty() ? QLocale(QLocale::English, QLocale::UnitedStates)
                           : QLocale(QString::fromStdString(code));
    // QLocale falls back to the C locale for a name it doesn't know, so an unusable code ends up
    // as US English too.
    if (locale_.language() == QLocale::C) locale_ = QLocale(QLocale::English, QLocale::UnitedStates);
}

QString LocalNumbers::whole(long long value) const {
    return locale_.toString(value);
}

QString LocalNumbers::decimal(long double value, int decimals) const {
    return number(figureText(value, decimals));
}

// For "-1234.50" a German locale gives "-1.234,50": the fraction's digits are copied, so trailing
// zeros stay.
QString LocalNumbers::number(std::string_view text) const {
    std::string_view s = text;
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    QString sign;
    std::string_view body = s;
    if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
        sign = body[0] == '-' ? locale_.negativeSign() : locale_.positiveSign();
        body.remove_prefix(1);
    }
    // An exponent that can't be read gives empty text, which fails the digit test below and
    // returns the input as it came.
    const std::string plain = withoutExponent(body);
    const std::size_t point = plain.find('.');
    const std::string whole = plain.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : plain.substr(point + 1);
    if (!digits(whole) || (point != std::string::npos && !digits(fraction)))
        return QString::fromStdString(std::string(text));
    // The digits grouped as the language groups them (Spanish leaves four digits whole).
    QString grouped;
    // Eighteen digits always fit an unsigned 64-bit number, so stoull can't throw; longer numbers
    // are grouped by hand.
    if (whole.size() <= 18) {
        grouped = locale_.toString(static_cast<qulonglong>(std::stoull(whole)));
    } else {
        for (std::size_t i = 0; i < whole.size(); ++i) {
            // Counts the digits still to come, so groups of three line up from the right: 19
            // digits get their first separator after one digit.
            if (i > 0 && (whole.size() - i) % 3 == 0) grouped += locale_.groupSeparator();
            grouped += whole[i];
        }
    }
    if (point != std::string::npos) grouped += locale_.decimalPoint() + QString::fromStdString(fraction);
    return sign + grouped;
}

} // namespace mq::ui
