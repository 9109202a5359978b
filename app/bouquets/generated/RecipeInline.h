#pragma once

// The stems of one bouquet line of an order or a sale, folded under the line: a one-line header
// ("composition", with the number of entries once they are known) that opens and closes the list.
// A line that carries the composition it was sold with shows that and never asks the service;
// otherwise the first opening reads the listing's recipe or the ready bouquet's components once
// (cached reads, so a copy from an earlier visit serves offline). A read that fails shows
// "need_online" for as long as the view lives and is not tried again. A stem that names its product
// opens the product editor.

#include "ui/View.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class QVBoxLayout;

namespace kestrova {

// The name a stem row shows: "name", or "productName" when "name" is absent or null, then ", " and
// "variantName" when that is a non-empty text (the variant alone when there is no name). An entry
// that names nothing shows the title of the till's item of its "variantId" (no request).
QString recipeEntryName(const QJsonObject& entry);

// The entries of a listing's "recipe" (missing or null: none): "productId", "name", "variantName",
// "quantity" and "imageUrl" from each element's "productId", "productName", "variantName",
// "quantity" and "imageUrl".
QList<QJsonObject> recipeEntriesOfListing(const QJsonObject& listing);

class RecipeInline : public ui::View {
public:
    // Callers give one of the ids; with both, the listing decides. `composition` is the line's
    // stored list (any other value, or an empty list, counts as none).
    RecipeInline(QString productId, QString listingId, QJsonValue composition, QWidget* parent = nullptr);

    bool expanded() const { return _expanded; }
    bool failed() const { return _failed; }
    // What the rows show: the snapshot, else what was read; nothing before that.
    std::optional<QList<QJsonObject>> entries() const;
    // The header's tap: opens or closes; the first opening without entries reads them.
    void toggle();

protected:
    void refresh() override;

private:
    QCoro::Task<> _fetch();
    void _openProduct(const QString& productId);
    QString _headerText() const;

    QString _productId;
    QString _listingId;
    std::optional<QList<QJsonObject>> _snapshot;
    std::optional<QList<QJsonObject>> _fetched;
    bool _expanded = false;
    bool _failed = false;
    QVBoxLayout* _root;
    QPointer<QWidget> _body;
    QPointer<QAbstractButton> _header;
};

} // namespace kestrova
