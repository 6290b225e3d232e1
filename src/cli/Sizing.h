#pragma once

#include "model/ProductRules.h"
#include "cli/Options.h"
#include "model/ReportBuilder.h"

#include <cstdint>
#include <string>

// The sizing dialogs and the products window as they stand when the user closes them, computed by
// running their handlers' rules in a natural order: the window's state after the user has set
// every input. The order (also in the manual page):
//
//   loaded modules   the calculator's CD support box is set first (it checks OPTIVOL), then the
//                    rows are ticked and the other modules typed; the dialog is closed.
//   Macintosh page   "Enable", then each field typed and left in table order.
//   router page      "Enable", then the extra buffers typed, the medium selected, the protocols
//                    checked in the page's order (SNA checks SAA; PPP enables its links field), the
//                    PPP links typed. The extra buffers enter at the first event after them.
//   agents page      the boxes in the page's order; "Korvane Video" sets one client, then the
//                    clients are typed.
//   groupware page   "Version 5", then the access mode, the users, the message file threads and
//                    the TCP threads.
//   directory, mirrored server   the counts or the memory typed, then "Ok".

namespace mq::cli {

// The modules dialog's total text handed to the calculator on close.
std::string closeModulesDialog(const ModulesDialogInputs& in, bool cdSupport);

struct ProductsOutcome {
    ProductFigures figures;
    std::string totalText;           // EProdTotalmem, handed to the calculator on close
    std::string processor;           // EditProcTyp of the groupware page ("" when the page is disabled)
    std::int32_t receiveBuffers = 0; // TotalRcvBufs of the router page: computed plus extra
    ProductsSnapshot snapshot;       // what the report reads from the window
};

// The products window after the user worked through its pages and closed it. `osFlag` is the
// calculator's edition, read by the router and groupware pages.
ProductsOutcome closeProductsWindow(const ProductsInputs& in, std::int32_t osFlag);

} // namespace mq::cli
