/*
 * Takes the report's products part from the products window, or an empty snapshot without one.
 */
#include "windows/stats/ProductsSource.h"

#include "windows/products/KVprod.h"

namespace mq::report {

ProductsSnapshot productsSnapshot(const ui::WindowRegistry& forms) {
    return forms.FormProd ? forms.FormProd->productsSnapshot() : ProductsSnapshot{};
}

} // namespace mq::report
