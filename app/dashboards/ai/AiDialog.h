#pragma once

// The AI insight dialog: one read of the service's advice when it opens and one more for each
// retry; the paragraphs of the text and, where the answer lists items, a table of them with the
// days left coloured by their number. It only reads, and what it reads is never cached nor
// queued ("/ai/"), so without network it always says so, even after an earlier answer.
//
// Box: a white dialog surface; 24 pixels around; the title row (the AI icon in the accent, 8
// pixels, the title); 16 pixels; the content, 560 pixels wide where the window has the room and
// scrolling once the dialog cannot grow; the row of text buttons at the end, 16 pixels from the
// edges.

#include "shell/AiInsightDoor.h"
#include "ui/Surface.h"

#include <QColor>
#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace kestrova {

namespace ui {
class Button;
}

class AiDialog : public ui::Surface {
public:
    static constexpr int contentWidth = 560;
    enum class State { thinking, answered, failed };

    AiDialog(AiInsight kind, QString locationId, QWidget* parent = nullptr);

    AiInsight kind() const { return _kind; }
    const QString& locationId() const { return _locationId; }
    const std::optional<QJsonObject>& data() const { return _data; }
    const std::optional<QString>& error() const { return _error; }
    State state() const;
    int loadsEnded() const { return _loadsEnded; }

    // The request of a kind: its path and, for the inventory kind with a location, its query.
    static QString path(AiInsight kind);
    static QJsonObject query(AiInsight kind, const QString& locationId);
    // The pieces of a text between runs of two or more line feeds, trimmed, empty ones dropped.
    static QStringList paragraphs(const QString& text);
    // The colour of a number of days left in the table of a kind.
    static QColor daysLeftColor(AiInsight kind, double days);

    // Reads the answer (the dialog's opening and each retry).
    QCoro::Task<> _load();
    // What a load ends with, for the gallery's pictures of each state.
    void showAnswer(const QJsonValue& answer);
    void showError(const QString& error);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

private:
    QWidget* _text(const QString& text) const;
    QWidget* _body() const;
    QWidget* _content() const;
    void _rebuild();

    AiInsight _kind;
    QString _locationId;
    std::optional<QJsonObject> _data;
    std::optional<QString> _error;
    int _loads = 0; // the load whose end counts; an older one's end is dropped
    int _loadsEnded = 0;
    QScrollArea* _scroll;
    ui::Button* _again;
    ui::Button* _close;
};

} // namespace kestrova
