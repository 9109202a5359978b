#pragma once

// The page on which staff change the stems and the price of one generated bouquet before it is
// assembled: steppers and a bin per line, stems added through the stem picker, the cost of the
// stems, and the price, which follows that cost until the user types one (then a button puts the
// cost back). Saving sends the recipe (never queued) and closes the page with true; the card
// below reads its list again. A refusal, or no answer, keeps the page open with its changes.
// Pushed by the generated bouquets card as a 640-pixel page.

#include "bouquets/generated/GeneratedRecipe.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QString>

class QVBoxLayout;

namespace kestrova {

namespace ui {
class TextField;
}

class GeneratedRecipeEditor : public ui::View {
public:
    explicit GeneratedRecipeEditor(QJsonObject bouquet, QWidget* parent = nullptr);

    const GeneratedRecipe& recipe() const { return _r; }
    bool busy() const { return _busy; }

protected:
    void refresh() override;

private:
    QCoro::Task<> _loadComposites();
    QCoro::Task<> _add();
    QCoro::Task<> _save();
    void _changed();
    void _typed(const QString& text);
    QWidget* _line(int index);

    QJsonObject _bouquet;
    GeneratedRecipe _r;
    QSet<QString> _composites;
    bool _busy = false;
    bool _writingPrice = false;
    QVBoxLayout* _root;
    QPointer<QWidget> _content;
    QPointer<ui::TextField> _price;
    QPointer<QWidget> _reset;
};

} // namespace kestrova
