#pragma once

#include "settings/Settings.h"

#include <QLocale>
#include <QString>

#include <string>
#include <string_view>

namespace mq::ui {

// The language's locale code ("de"): the section's "Locale" key, else the code its name stands for
// among the shipped sections (GER: de); "" when neither says.
std::string languageLocale(const SettingsReader& settings);

// Numbers in the planning views (the chart, the growth window and the comparison) as the language
// writes them: its own decimal point and thousands separator, from the section's "Locale"
// ("120.000,00" in German, "120,000.00" in English). The designed windows, the report and the
// command-line outputs keep their own format and do not use this.
class LocalNumbers {
public:
    explicit LocalNumbers(const SettingsReader& settings);
    explicit LocalNumbers(QLocale locale) : locale_(std::move(locale)) {}

    const QLocale& locale() const { return locale_; }

    // A whole number: "1.340".
    QString whole(long long value) const;
    // A number with `decimals` decimals, rounded half to even as the figure texts are: "85,73".
    QString decimal(long double value, int decimals) const;
    // A number written in the C form ("-5.00", "82239.77", "+12", "1e+06", with leading blanks)
    // rewritten digit for digit in the language's form, its sign kept; any other text as it is
    // ("-", "Pentium-90").
    QString number(std::string_view text) const;

private:
    QLocale locale_;
};

} // namespace mq::ui
