#pragma once

// The shop's one loyalty programme: its name, how points are earned and what they are worth, and
// the limits of paying with them. The form is read once when the tab opens and written whole with
// one button; the till reads the same record through its own refresh.

#include <QCoroTask>
#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QWidget>

#include <optional>

class QStackedLayout;

namespace kestrova {

namespace ui {
class Button;
class TextField;
} // namespace ui

// A number as the loyalty form takes it: blanks around it ignored, an optional sign, digits and at
// most one decimal point, and nothing else (no exponent, no "inf" or "nan", which JSON cannot
// carry). With `decimalComma` every "," counts as the decimal point first. None when the text is
// not such a number.
std::optional<double> parseLoyaltyNumber(const QString& text, bool decimalComma = false);

class LoyaltyTab : public QWidget {
public:
    explicit LoyaltyTab(QWidget* parent = nullptr);

    bool isLoading() const { return _loading; }
    bool isSaving() const { return _saving; }
    const std::optional<QString>& loadError() const { return _error; }

private:
    QCoro::Task<> _load();
    QCoro::Task<> _save();
    QWidget* _form();
    // `fallback` is what the field sends when its text is empty or no number.
    QWidget* _f(ui::TextField* field, const QString& labelKey, const QString& hintKey,
                const QJsonValue& fallback);
    // The value sent for one number field: an empty text sends its fallback as meant; a typed
    // text that is no number sends it too, and the field's note says what was saved instead.
    QJsonValue _number(ui::TextField* field, bool decimalComma);
    void _showNote(ui::TextField* field, bool shown);

    ui::TextField* _programName;
    ui::TextField* _earnRate;
    ui::TextField* _redeemRate;
    ui::TextField* _minRedeem;
    ui::TextField* _maxRedeem;
    ui::TextField* _maxRedeemPercent;
    // Per number field: its fallback, and the place under it that shows the hint or the note.
    QHash<const ui::TextField*, QJsonValue> _fallbacks;
    QHash<const ui::TextField*, QStackedLayout*> _below;
    bool _loading = true;
    bool _saving = false;
    std::optional<QString> _error;

    QStackedLayout* _stack = nullptr;
    QWidget* _errorLabel = nullptr;
    ui::Button* _saveButton = nullptr;
};

} // namespace kestrova
