#pragma once

// The sheet that starts a stocktake: the fill mode (in stock, all items, none) and the blind
// flag; "create" closes it with both.

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

namespace kestrova {

class SegmentTabs;
class SwitchRow;

class NewStocktakeSheet : public QWidget {
public:
    explicit NewStocktakeSheet(QWidget* parent = nullptr);
    QString fill() const { return _fill; }
    bool blind() const { return _blind; }
    void setFill(const QString& fill);
    void setBlind(bool on);

private:
    QString _fill = QStringLiteral("in_stock");
    bool _blind = false;
    SegmentTabs* _modes;
    SwitchRow* _blindRow;
};

struct NewStocktake {
    bool blind = false;
    QString fill;
};

// Shows the sheet in an adaptive modal; nothing when it is dismissed.
QCoro::Task<std::optional<NewStocktake>> askNewStocktake(QWidget* context);

} // namespace kestrova
