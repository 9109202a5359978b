#pragma once

// The payment sheet: how an amount is paid, split over the shop's payment methods, with the cash
// handed over and its change, and loyalty points up to a cap. It calls no service; it reads the
// active payment methods of Store and the shop's currency of Session.
//
// Its result is a list of payment entries, in the order the parts were added:
//   {"paymentMethodId": the method's "id", "amount": > 0, "tenderedAmount": cash handed over}
// where "tenderedAmount" is only on a cash part that received more than its amount, and parts of
// 0 give no entry.

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class QHBoxLayout;

namespace kestrova {

namespace ui {
class FilledButton;
class Label;
} // namespace ui

struct PaymentSheetOptions {
    std::optional<QString> prefer;        // the method type to start with; "cash" when none
    double loyaltyCap = 0;                // the most money loyalty points may pay
    std::optional<double> loyaltyBalance; // the customer's points, shown only
};

// From a window 840 wide a dialog 820 x 640 (less when the window leaves less room), otherwise a
// full-window page. Nothing when it is closed without accepting.
QCoro::Task<std::optional<QJsonArray>> showPaymentSheet(QWidget* context, double total,
                                                        PaymentSheetOptions options = {});

namespace payment {
inline constexpr int dialogMinWindowWidth = 840;
inline constexpr int dialogWidth = 820;
inline constexpr int dialogHeight = 640;
inline constexpr int wideWidth = 760;         // the sheet's own width that gives the right column
inline constexpr int keypadBelowMinHeight = 640;
inline constexpr int rightColumnWidth = 340;
inline constexpr int keypadBelowHeight = 248;
inline constexpr int keypadMaxDigits = 12;
inline constexpr int longPressMs = 500;       // "back" held this long clears the input

// The amount itself, then the next round sums above it (at most five values); empty for 0 or less.
QList<double> quickCash(double amount);
} // namespace payment

class PaymentPart;
class PaymentKeypad;

// The sheet's content; closes its route with the entries (a QJsonArray) or with nothing.
class PaymentView : public QWidget {
public:
    PaymentView(double total, PaymentSheetOptions options, QWidget* parent = nullptr);
    ~PaymentView() override;

    // What a test or the gallery may look at.
    QLineEdit* keypadTarget() const { return _target; }
    bool isWide() const { return _wide; }
    bool keypadBelow() const { return _keypadBelow; }
    bool ready() const;
    double left() const;
    // Sends a keypad key: "0".."9", "00", "back" or "clear".
    void key(const QString& key);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    friend class PaymentPart;
    QList<QJsonObject> _methods() const;
    double _paid() const;
    PaymentPart* _cash() const;
    PaymentPart* _partOf(const QJsonObject& method) const;
    void _addPart(const QJsonObject& method, double amount);
    void _remove(PaymentPart* part);
    void _tapMethod(const QJsonObject& method);
    void _trimOthers(PaymentPart* kept);
    void _clampLoyalty();
    void _quick(PaymentPart* part, double value);
    void _setTarget(QLineEdit* edit, bool focus);
    void _revealTarget();
    void _done();
    void _close(const QVariant& result);
    void _edited(PaymentPart* part, bool amount);
    void _refresh();
    void _refreshTiles();
    void _refreshQuickColumn();

    double _total;
    PaymentSheetOptions _options;
    double _capWhole; // the cap as a whole amount: inputs hold whole numbers only
    QList<PaymentPart*> _parts;
    QPointer<QLineEdit> _target;
    bool _wide = false;
    bool _keypadBelow = false;
    bool _closed = false;
    bool _revealPending = false;
    int _muted = 0; // programmatic writes in progress: the text handlers stay quiet

    QScrollArea* _scroll = nullptr;
    QWidget* _tiles = nullptr;
    QString _tileSignature;
    ui::Label* _splitHint = nullptr;
    QVBoxLayout* _partsBox = nullptr;
    ui::Label* _overpaid = nullptr;
    QWidget* _right = nullptr;
    ui::Label* _quickTitle = nullptr;
    QWidget* _quickRow = nullptr;
    QList<double> _quickValues;
    QVBoxLayout* _rightKeypadBox = nullptr;
    QWidget* _below = nullptr;
    QVBoxLayout* _belowBox = nullptr;
    PaymentKeypad* _keypad = nullptr;
    ui::FilledButton* _accept = nullptr;
};

} // namespace kestrova
