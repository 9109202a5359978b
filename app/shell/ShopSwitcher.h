#pragma once
// The header's shop switcher: the current shop's name as a button that lists the user's shops and
// switches to the chosen one; and the one switch sequence that every way of changing shops runs.
#include <QAbstractButton>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "ui/Modals.h"

namespace kestrova {

class ApiException;

// The shared text of a failed call: the service's message when it answered, else "need_online".
QString failedCallText(const ApiException& e);

// The memberships of a "/auth/me/memberships" answer; empty unless it is an array of objects.
QList<QJsonObject> membershipsOf(const QJsonValue& answer);
// The storefront address and the role: "<slug>.<domain> · <role>".
QString membershipLabel(const QJsonObject& membership);

// The shop list as the anchored menu shows it (heading, the current shop when none loaded, one
// entry per shop whose value is its "orgId"), and as the adaptive modal shows it.
QList<ui::MenuEntry> shopMenuEntries(const QList<QJsonObject>& shops, const QString& current, const QString& currentName);
QWidget* shopModalList(const QList<QJsonObject>& shops, const QString& current, const QString& currentName);

// Moves the signed-in user to another shop: POST "/auth/me/active-org", then Store.clearCatalog,
// then the working location is forgotten and the answer adopted with Session.signIn (the app root
// then builds the new shop's shell). An answer without a token or a shop is refused before anything
// is cleared. Returns the error text to show, empty when the switch happened.
QCoro::Task<QString> switchShop(QString orgId);

class ShopSwitcher : public QAbstractButton {
public:
    static constexpr int menuFrom = 700;
    static constexpr int minMenuWidth = 300;
    static constexpr int narrowMenuWidth = 320;

    explicit ShopSwitcher(QWidget* parent = nullptr);

    // Opens the shop list anchored to `context` (the drawer's shop row) and switches on a choice.
    static QCoro::Task<> pick(QWidget* context);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    static QCoro::Task<> _open(QWidget* context);
};

} // namespace kestrova
