#pragma once

#include "model/ModuleRules.h"
#include "model/SpinField.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mq {

// The loaded modules dialog without its widgets: the rows, the other modules, the total, and one
// method per action. A row that really changes runs its click, as a box does on screen; the
// OPTIVOL row is checked and unchecked by the calculator's CD support box only.
class ModulesModel {
public:
    void checkRow(std::size_t row, bool checked); // a row's box, in kStandardModules order
    void typeOtherModules(std::string_view text);
    // BtnZLMclearClick; OPTIVOL follows the calculator's CD support box.
    void clear(bool cdSupport);

    struct Controls {
        std::array<bool, kStandardModules.size()> rows{};
        SpinField EotherZLM{kOtherModulesField};
        std::string ETotalmem = "0";
        bool operator==(const Controls&) const = default;
    };
    const Controls& controls() const { return c_; }
    // The sum of the sizes of the checked standard rows.
    std::int32_t stdZlmMem() const { return StdZlmMem; }
    bool operator==(const ModulesModel&) const = default;

private:
    void setRow(std::size_t row, bool checked);
    void rowClick(std::size_t row);
    void EotherZLMChange();
    void rewriteTotal();

    Controls c_;
    std::int32_t StdZlmMem = 0;
};

} // namespace mq
