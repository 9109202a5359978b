// Fills the doors through which the order detail and the sale detail show this section's views:
// the stems under a bouquet line and the AI-generated bouquets of the order (or of the sale, by its
// id). Registered at start-up, so those screens never include a bouquet screen.

#include "bouquets/generated/GeneratedBouquetsCard.h"
#include "bouquets/generated/RecipeInline.h"
#include "orders/detail/OrderDetailModel.h"
#include "sales/detail/SaleDoors.h"

namespace kestrova {

namespace {

struct BouquetLineDoors {
    BouquetLineDoors() {
        registerOrderBouquetViews(OrderBouquetViews{
            [](const OrderRecipeSource& source) -> QWidget* {
                return new RecipeInline(source.productId, source.listingId, source.composition);
            },
            [](const QString& orderId) -> QWidget* { return new GeneratedBouquetsCard(orderId); }});
        registerSaleRecipeView([](const QString& productId, const QJsonArray& composition) -> QWidget* {
            return new RecipeInline(productId, {}, composition);
        });
        registerSaleBouquetsCard([](const QString& saleId) -> QWidget* { return new GeneratedBouquetsCard(saleId); });
    }
};

const BouquetLineDoors _bouquetLineDoors;

} // namespace

} // namespace kestrova
