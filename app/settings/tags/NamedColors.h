#pragma once

// Three small lists of named colours kept by one view: the customers' tags, the orders' sources
// and the customers' sources. Each tab reads and writes only its own path; a row opens a dialog
// with the name and a palette of ten colours, which saves, or deletes after a second question
// naming the item.

#include <QAbstractButton>
#include <QColor>
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace kestrova {

class SettingsListView;

// The ten colours offered, in order: red, orange, yellow, green, teal, blue, indigo, purple, pink,
// grey, as "#" and six lower-case digits.
const QStringList& namedColorPalette();

// One palette colour as a circle 32 across; the chosen one has a dark ring 3 pixels wide.
class PaletteCircle : public QAbstractButton {
public:
    PaletteCircle(const QString& colour, int diameter, QWidget* parent = nullptr);
    void setRinged(bool on);
    bool isRinged() const { return _ringed; }
    const QString& colour() const { return _colour; }
    QSize sizeHint() const override { return {_diameter, _diameter}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _colour;
    int _diameter;
    bool _ringed = false;
};

class NamedColorTab : public QWidget {
public:
    NamedColorTab(QString path, QString emptyKey, QWidget* parent = nullptr);

    const QString& path() const { return _path; }
    const QList<QJsonObject>& items() const { return _items; }
    bool isLoading() const { return _loading; }
    const std::optional<QString>& loadError() const { return _error; }
    QCoro::Task<> reload() { return _load(); }

    // The colour a new item's dialog starts on with `count` rows listed.
    static QString startColour(qsizetype count);

private:
    QCoro::Task<> _load();
    QCoro::Task<> _edit(std::optional<QJsonObject> item);
    void _show();

    QString _path;
    QString _emptyKey;
    QList<QJsonObject> _items;
    bool _loading = true;
    std::optional<QString> _error;
    SettingsListView* _view;
};

} // namespace kestrova
