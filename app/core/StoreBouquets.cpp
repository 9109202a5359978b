// Store: the assembly of bouquets before a sale, and taking them apart again.
#include "core/Store.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Ids.h"

namespace kestrova {

using namespace Qt::StringLiterals;

namespace {

QJsonValue _bouquetTextOrNull(const QString& s) {
    return s.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s);
}

} // namespace

QCoro::Task<QMap<QString, QString>> Store::assembleBouquets(QList<BouquetPair> pairs, QString locationId) {
    auto assembling = assembleBouquets(std::move(pairs), std::move(locationId), [] { return true; });
    const BouquetAssembly made = co_await std::move(assembling);
    QMap<QString, QString> variants;
    for (auto it = made.variants.cbegin(); it != made.variants.cend(); ++it)
        variants.insert(it.key(), it.value());
    co_return variants;
}

QCoro::Task<Store::BouquetAssembly> Store::assembleBouquets(QList<BouquetPair> pairs, QString locationId,
                                                            std::function<bool()> live) {
    Api& api = Api::instance();
    const QString token = api.token();
    BouquetAssembly made;
    std::optional<ApiException> failure;
    try {
        for (const BouquetPair& pair : pairs) {
            // Nothing more is made for a sale that has been given up: the caller stops it.
            if (!live()) break;
            const QJsonObject body{{u"locationId"_s, _bouquetTextOrNull(locationId)}, {u"quantity"_s, 1}};
            auto posting = api.post(
                u"/bouquet-listings/"_s + pathSegment(pair.first) + u"/ensure-assembled"_s, body, false);
            const QJsonValue answer = co_await std::move(posting);
            const QJsonArray list = answer.toArray();
            if (list.isEmpty() || !list.at(0).isObject())
                throw ApiException(502, u"The bouquet was assembled without an answer to sell"_s);
            const QJsonObject ready = list.at(0).toObject();
            const QString productId = idText(ready.value("productId"));
            if (!productId.isEmpty()) made.products << productId;
            made.variants.insert(pair.first, idText(ready.value("variantId")));
            if (pair.second > 1 && live()) {
                const QJsonObject restock{{u"copies"_s, pair.second - 1},
                                          {u"locationId"_s, _bouquetTextOrNull(locationId)}};
                auto restocking =
                    api.post(u"/composites/"_s + pathSegment(productId) + u"/restock"_s, restock, false);
                co_await std::move(restocking);
            }
        }
    } catch (const ApiException& e) {
        failure = e;
    }
    if (failure) {
        // The stems of what was made so far go back to stock.
        auto undo = disassembleBouquets(made.products, token, live);
        co_await std::move(undo);
        throw *failure;
    }
    co_return made;
}

QCoro::Task<> Store::disassembleBouquets(QStringList products, QString token, std::function<bool()> live) {
    for (const QString& id : products) {
        // With another token, or once the shop is being left, the request would go to another
        // shop, or to nobody: the bouquets stay assembled, which a later sale can still sell.
        if (Api::instance().token() != token || !live()) co_return;
        try {
            auto posting = Api::instance().post(u"/composites/"_s + pathSegment(id) + u"/disassemble"_s,
                                                QJsonObject(), false);
            co_await std::move(posting);
        } catch (const ApiException&) {
            // Best effort: a bouquet left assembled is still sellable as a ready bouquet.
        }
    }
}

} // namespace kestrova
