#pragma once

// Small pieces both stocktake screens show: the progress bar of counted lines, and the dialogs of
// the document (counting a line, the post confirmation with lines left uncounted).

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <optional>

namespace kestrova {

// An 8-pixel bar with rounded ends (radius 6): the accent over #EAF0FF up to `progress` (0..1).
class StocktakeProgress : public QWidget {
public:
    explicit StocktakeProgress(double progress = 0, QWidget* parent = nullptr);
    void setProgress(double progress);
    double progress() const { return _progress; }
    QSize sizeHint() const override { return QSize(180, 8); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    double _progress;
};

// counted / total, 0 without lines; and as a whole percentage with "%".
double stocktakeProgress(int counted, int total);
QString stocktakePercent(int counted, int total);

// What the count dialog of a line was closed with.
struct CountAnswer {
    enum class Action { save, remove } action = Action::save;
    std::optional<double> quantity; // nothing: the field was left blank (not counted)
    QString reason;                 // empty: no reason
};

// The count dialog of `line`: the expected quantity and the reason only when `askReason`. Save
// with a text that does not read as a count of 0 or more keeps the dialog open and says
// "qty_required"; nothing when it is cancelled or dismissed.
QCoro::Task<std::optional<CountAnswer>> askCount(QWidget* context, QJsonObject line, bool askReason);

// The dialog of a post with `uncounted` lines left: nothing (cancelled), false (skip them) or
// true (set them to zero).
QCoro::Task<std::optional<bool>> askZeroUncounted(QWidget* context, int uncounted);

} // namespace kestrova
