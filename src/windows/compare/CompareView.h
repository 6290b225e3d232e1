#pragma once

#include "server/Compare.h"
#include "settings/Settings.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace mq::ui {

// One row of the comparison as the window shows it.
struct ShownRow {
    QString name;       // the report's label, or the calculator's or dialog's label of an input
    QString a, b;       // the values in the language's words and number format
    QString difference; // B - A, "same" or "differs" in the language; "" for an input
    bool differs = false;
};

// The comparison in the user's words, in the language of `settings`: what the window, Copy, the
// text export and the PDF show. The estimator's --compare keeps the identifiers.
struct ShownComparison {
    QString serverA, serverB; // "A: file"
    QStringList figureHeader; // mark, name, A, B, B - A
    std::vector<ShownRow> figures;
    QString inputsTitle;     // "Inputs that differ", or "The inputs are the same."
    QStringList inputHeader; // mark, name, A, B
    std::vector<ShownRow> inputs;
};

ShownComparison shownComparison(const QString& nameA, const QString& nameB,
                                const server::Comparison& comparison, const SettingsReader& settings);

// The text lines of a comparison with their columns aligned for the longest text of each, the
// rows that differ marked; only the figures that differ when `onlyDiffering`. `differs` says for
// each line whether it is a row that differs.
struct ShownLine {
    QString text;
    bool differs = false;
};
std::vector<ShownLine> comparisonLines(const ShownComparison& shown, bool onlyDiffering);

// The mark of a row that differs.
QString differsMark();

} // namespace mq::ui
