#pragma once

// The bouquets the service's AI proposed for an order of a flower shop, one pink panel each: the
// picture (a tap opens its zoomable preview), name, description, budget and price, the stems with
// their colours, the florist's note and the card text, and two actions: edit the stems and price
// (GeneratedRecipeEditor, pushed as a page) and assemble on the service, which takes the stems out
// of stock. An assembled proposal shows a green line instead.
//
// Generated bouquets are never cached and never queued: the list is read fresh when the card is
// inserted, after an assembly and after a saved edit; without an answer the read is silently left
// as it was and an assembly is refused at once with "need_online". While the list is empty (or its
// first read failed) the card is hidden and takes no space. One assembly at a time: every button
// of every panel is disabled until it and the reload after it have ended.

#include "ui/View.h"

#include <QColor>
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class QVBoxLayout;

namespace kestrova {

// The label of a generated bouquet's "status": assembled, ordered, else generated.
QString generatedStatusLabel(const QJsonObject& bouquet);
// The path of one generated bouquet's action ("assemble", "recipe").
QString generatedBouquetPath(const QJsonObject& bouquet, const QString& action);

class GeneratedBouquetsCard : public ui::View {
public:
    explicit GeneratedBouquetsCard(QString orderId, QWidget* parent = nullptr);

    const QList<QJsonObject>& bouquets() const { return _bouquets; }
    std::optional<QString> assembling() const { return _assembling; }
    // The gallery shows proposals without a service.
    void showForTests(QList<QJsonObject> bouquets);

protected:
    void refresh() override;

private:
    QCoro::Task<> _load();
    QCoro::Task<> _assemble(QJsonObject bouquet);
    QCoro::Task<> _edit(QJsonObject bouquet);
    void _preview(const QString& url);

    QWidget* _panel(const QJsonObject& bouquet, int index);
    QWidget* _note(const QString& label, const QString& text, const QColor& background);

    QString _orderId;
    QList<QJsonObject> _bouquets;
    std::optional<QString> _assembling;
    QVBoxLayout* _root;
    QPointer<QWidget> _content;
};

} // namespace kestrova
