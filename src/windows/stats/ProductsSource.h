#pragma once

#include "model/ReportBuilder.h"
#include "windows/Forms.h"

namespace mq::report {

// The products part of the report: the products window's check boxes and page figures at the
// moment of the run, or every box unchecked and every figure 0 while `forms.FormProd` is null.
ProductsSnapshot productsSnapshot(const ui::WindowRegistry& forms);

} // namespace mq::report
