#pragma once

// The catalog's row of category chips: it scrolls sideways, and where chips lie beyond an edge
// that edge fades into the page and carries an arrow that brings the next chips fully into view.
// The mouse wheel scrolls it too, so every chip can be reached without a touch screen.

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace kestrova {

class ChipStrip : public QWidget {
public:
    static constexpr int edgeWidth = 40; // the fade and arrow over each overflowing edge

    explicit ChipStrip(QWidget* parent = nullptr);

    // Replaces the chips (a widget whose children are the chips), keeping the scroll position.
    void setContent(QWidget* content);
    QWidget* content() const { return _content; }
    // Scrolls so that `chip` lies fully inside the part between the edges, once the strip is laid
    // out.
    void reveal(QWidget* chip);
    // One step towards the start or the end: the first chip cut at that edge comes fully in.
    void step(bool forward);

    QScrollArea* scrollArea() const { return _scroll; }
    bool canScrollBack() const;
    bool canScrollForward() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    class Edge;
    int _startOf(const QWidget* chip) const; // measured from the content's start edge
    QList<QWidget*> _chips() const;
    void _scrollTo(int value);
    void _placeEdges();
    void _applyReveal();

    QScrollArea* _scroll;
    QPointer<QWidget> _content;
    Edge* _back;
    Edge* _forward;
    QPointer<QWidget> _pendingReveal;
    bool _revealQueued = false;
};

} // namespace kestrova
