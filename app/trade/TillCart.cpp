#include "trade/TillCart.h"

#include "core/Async.h"
#include "core/Disk.h"
#include "core/Store.h"
#include "trade/TillShop.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QMetaObject>
#include <QTimer>
#include <QtDebug>

#include <memory>
#include <optional>

namespace kestrova {

namespace {

const QString _document = QString::fromLatin1(tillcart::documentName);

struct _State {
    bool wired = false;
    bool restored = false;
    // Moved on by the clear hook and the test reset: a restore that was reading the document
    // when the shop was left must not fill the cart of the next shop.
    quint64 generation = 1;
    QTimer* autosave = nullptr;
    QMetaObject::Connection listener;
    QMetaObject::Connection quitHook;
};

_State& _state() {
    static _State s;
    return s;
}

// Writes the cart as it is now, or deletes the document when it has no lines.
void _saveNow() {
    Cart& cart = tillCart();
    if (cart.isEmpty())
        Disk::removeNow(_document);
    else
        Disk::writeNow(_document, cart.toHeld());
}

QTimer& _timer() {
    _State& s = _state();
    if (!s.autosave) {
        // Lives as long as the process, like the cart.
        s.autosave = new QTimer;
        s.autosave->setSingleShot(true);
        s.autosave->setInterval(tillcart::autosaveDelayMs);
        QObject::connect(s.autosave, &QTimer::timeout, [] {
            try {
                _saveNow();
            } catch (const DiskError& e) {
                qWarning("till cart: autosave failed: %s", e.what());
            }
        });
    }
    return *s.autosave;
}

} // namespace

Cart& tillCart() {
    static Cart* cart = new Cart; // never disposed: screens and hooks may reach it until exit
    return *cart;
}

void wireCart() {
    _State& s = _state();
    if (s.wired) return;
    s.wired = true;

    Store::instance().addClearHook([]() -> QCoro::Task<> {
        tillshop::leave();
        _State& st = _state();
        ++st.generation;
        // A checkout still storing this cart's sale stops when it sees the shop is gone; the cart
        // is the next shop's from now on.
        tillCart().release();
        // Not restored first, so that emptying the cart below starts no new autosave.
        st.restored = false;
        _timer().stop();
        tillCart().clear();
        co_await Disk::remove(_document);
    });

    s.listener = QObject::connect(&tillCart(), &Notifier::changed, [] {
        if (!_state().restored) return; // an empty cart at start must not delete the saved one
        _timer().start();
    });

    if (QCoreApplication* app = QCoreApplication::instance()) {
        s.quitHook = QObject::connect(app, &QCoreApplication::aboutToQuit, [] {
            QTimer& timer = _timer();
            if (!timer.isActive()) return;
            timer.stop();
            try {
                _saveNow();
            } catch (const DiskError& e) {
                qWarning("till cart: saving at quit failed: %s", e.what());
            }
        });
    }
}

QCoro::Task<> restoreCart() {
    _State& s = _state();
    if (s.restored) co_return;
    const Store& store = Store::instance();
    if (store.items().isEmpty() && !store.syncedAt()) co_return;
    s.restored = true;
    const quint64 generation = s.generation;
    const tillshop::Key shop = tillshop::current();

    const QJsonValue saved = co_await Disk::read(_document);
    if (_state().generation != generation || !tillshop::live(shop)) co_return;
    if (!saved.isObject() || !tillCart().isEmpty()) co_return;

    // The lookup hands out a pointer, Store gives a copy: keep the copy until the cart took it.
    auto held = std::make_shared<std::optional<Item>>();
    const ItemLookup lookup = [held](const QString& variantId) -> const Item* {
        *held = Store::instance().byVariant(variantId);
        return held->has_value() ? &**held : nullptr;
    };
    // Lines of variants gone from the catalog are dropped without a word; a malformed snapshot
    // leaves the cart empty and is overwritten by the next autosave.
    const RestoreResult result = tillCart().restore(saved, lookup);
    if (!result.ok()) qWarning("till cart: the saved cart was not usable: %s", qUtf8Printable(result.reason));
}

namespace tillcart {

bool wired() { return _state().wired; }
bool restored() { return _state().restored; }
bool autosavePending() { return _state().autosave && _state().autosave->isActive(); }

void resetForTests() {
    _State& s = _state();
    if (s.autosave) s.autosave->stop();
    QObject::disconnect(s.listener);
    QObject::disconnect(s.quitHook);
    s.wired = false;
    s.restored = false;
    ++s.generation;
    tillCart().clear();
}

} // namespace tillcart

} // namespace kestrova
