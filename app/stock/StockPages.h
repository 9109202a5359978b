#pragma once

// Small pages and dialogs of the stock screens: the titled page in which the desktop view opens
// the movement history and the transfer form, and the AI insight dialog that the stock views open.

#include <QCoroTask>
#include <QString>
#include <QWidget>

namespace kestrova {

// A page with a top bar showing `title` (and a back button on a stack) over `child`.
class TabPage : public QWidget {
public:
    TabPage(const QString& title, QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return _child; }

private:
    QWidget* _child;
};

// The kinds of AI insight dialog the stock views open.
enum class AiInsight { inventory };

// Opens the AI insight dialog of `kind` for a location as a plain dialog; completes when it closes.
// Until the service's AI insights are wired in, the dialog says that the forecast is not available
// in this version and offers to close.
QCoro::Task<> showAiInsight(QWidget* context, AiInsight kind, QString locationId = {});

} // namespace kestrova
