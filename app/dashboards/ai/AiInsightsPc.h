#pragma once

// The desktop AI insights: the analytics screen's eighth tab on desktop windows. Four analytics
// reads at once (the inventory plan, the products of this week and of the week before, the dead
// stock), each through the ordinary cache road, give the insights of AiRules; a read that fails
// counts as no data, so with nothing to say the tab says all is calm, with the time of the load.
// The cards of the insights (flex 3) beside the selected one's detail (flex 2); each offers the
// tab where the user acts. Below, a question to the AI chat, whose last answer opens in a dialog.
// Nothing reloads by itself; the refresh control does, unless a load runs.

#include "dashboards/ai/AiRules.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace kestrova {

namespace ui {
class Button;
class Label;
class TextField;
} // namespace ui

class AiInsightCard;

class AiInsightsPc : public ui::View {
public:
    // Opens a shell tab by key; the shell's own unless a test gives another.
    using OpenTab = std::function<void(QWidget* context, QString key)>;

    explicit AiInsightsPc(OpenTab openTab = {}, QWidget* parent = nullptr);
    ~AiInsightsPc() override;

    const QList<Insight>& insights() const { return _insights; }
    int selected() const { return _selected; }
    bool loading() const { return _loading; }
    bool sending() const { return _sending; }
    const std::optional<QDateTime>& updatedAt() const { return _updatedAt; }
    int loadsEnded() const { return _loadsEnded; }
    ui::TextField* input() const { return _input; }

    // The refresh control: a new load, unless one runs.
    void reload();
    // Selects the insight at `index` (clamped).
    void select(int index);

    QCoro::Task<> _load();
    QCoro::Task<> _send();

    // The views of one insight: its card, its detail panel, its icon box of `size` pixels.
    QWidget* _card(int index);
    QWidget* _detail(const Insight& insight);
    static QWidget* _iconBox(const Insight& insight, int size = 52);

protected:
    void refresh() override;

private:
    QCoro::Task<std::optional<QJsonValue>> _get(QString path, QJsonObject query = {});
    void _open(const Insight& insight);
    void _buildMain();
    QCoro::Task<> _answer(QString question, QString answer);

    OpenTab _openTab;
    QList<Insight> _insights;
    int _selected = 0;
    bool _loading = true;
    bool _sending = false;
    std::optional<QDateTime> _updatedAt;
    int _loadsEnded = 0;
    int _built = -1; // the load whose insights the main area shows

    ui::Button* _refresh = nullptr;
    QVBoxLayout* _mainBox = nullptr;
    QWidget* _main = nullptr;
    QList<QPointer<AiInsightCard>> _cards;
    QVBoxLayout* _detailBox = nullptr;
    QPointer<QWidget> _detailView;
    ui::TextField* _input = nullptr;
    ui::Button* _sendButton = nullptr;
};

} // namespace kestrova
