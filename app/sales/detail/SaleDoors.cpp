/*
 * Keeps one process-wide slot per view: registering swaps a factory in and hands back the old one,
 * and a view call runs the stored factory or gives nullptr.
 */
#include "sales/detail/SaleDoors.h"

#include <utility>

namespace kestrova {

namespace {
SaleRecipeFactory& _saleRecipeDoor() {
    // Built on the first call, so registering works even from another file's static initialiser.
    static SaleRecipeFactory door;
    return door;
}
SaleBouquetsFactory& _saleBouquetsDoor() {
    static SaleBouquetsFactory door;
    return door;
}
} // namespace

SaleRecipeFactory registerSaleRecipeView(SaleRecipeFactory factory) {
    return std::exchange(_saleRecipeDoor(), std::move(factory));
}

SaleBouquetsFactory registerSaleBouquetsCard(SaleBouquetsFactory factory) {
    return std::exchange(_saleBouquetsDoor(), std::move(factory));
}

QWidget* saleRecipeView(const QString& productId, const QJsonArray& composition) {
    return _saleRecipeDoor() ? _saleRecipeDoor()(productId, composition) : nullptr;
}

QWidget* saleBouquetsCard(const QString& saleId) {
    return _saleBouquetsDoor() ? _saleBouquetsDoor()(saleId) : nullptr;
}

} // namespace kestrova
