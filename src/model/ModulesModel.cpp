#include "model/ModulesModel.h"

namespace mq {

void ModulesModel::checkRow(std::size_t row, bool checked) {
    setRow(row, checked);
}

void ModulesModel::typeOtherModules(std::string_view text) {
    if (c_.EotherZLM.setText(text)) EotherZLMChange();
}

void ModulesModel::clear(bool cdSupport) {
    // Each row that was checked runs its click.
    for (std::size_t i = 0; i < kOptivolIndex; ++i)
        setRow(i, false);
    // OPTIVOL follows the calculator's CD support box.
    if (clearUnchecksOptivol(cdSupport)) setRow(kOptivolIndex, false);
    StdZlmMem = clearedStdZlmMem(cdSupport);
    c_.ETotalmem = modulesTotalText(0, StdZlmMem);
    // A real change of the text rewrites the total again.
    if (c_.EotherZLM.setValue(kClearedOtherModules)) EotherZLMChange();
}

void ModulesModel::setRow(std::size_t row, bool checked) {
    if (c_.rows[row] == checked) return;
    c_.rows[row] = checked;
    rowClick(row);
}

// A row's click: add or subtract the row's size, rewrite the total.
void ModulesModel::rowClick(std::size_t row) {
    StdZlmMem = moduleClick(StdZlmMem, row, c_.rows[row]);
    rewriteTotal();
}

void ModulesModel::EotherZLMChange() {
    rewriteTotal();
}

void ModulesModel::rewriteTotal() {
    c_.ETotalmem = modulesTotalText(c_.EotherZLM.value(), StdZlmMem);
}

} // namespace mq
