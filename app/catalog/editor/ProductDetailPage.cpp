// The product editor as the catalog's detail page of a product, for the sections that open a
// product from their rows (analytics).
#include "catalog/editor/ProductEditScreen.h"
#include "shell/DetailPages.h"

namespace kestrova {

namespace {
const DetailPage _productDetailPage("product", "edit_product", [](const QString& id) -> QWidget* { return new ProductEditScreen(id); });
} // namespace

} // namespace kestrova
