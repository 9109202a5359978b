#pragma once

// The data page: how much of the shop's storage on the service is used, and the three
// spreadsheets the service builds (products, customers, sales), each downloaded, written to the
// temporary folder and handed to the share sheet, one at a time. The spreadsheet is written whole
// or not at all (a temporary file renamed into place) and readable by the user alone; a download,
// file or share failure is shown, and the buttons come back.

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace kestrova {

namespace ui {
class Button;
class Spinner;
} // namespace ui

class DataTab : public QWidget {
public:
    static const QStringList& kinds(); // "products", "customers", "sales", in page order
    // Where the spreadsheet of a kind is written: the temporary folder, "/", the kind, ".xlsx".
    static QString exportPath(const QString& kind);
    // A byte count as the page shows it, in units of 1024: "1023 B", "1.5 KB", "512.0 MB",
    // "1.50 GB".
    static QString _bytes(double n);

    explicit DataTab(QWidget* parent = nullptr);

    const std::optional<QJsonObject>& storage() const { return _storage; }
    const std::optional<QString>& exporting() const { return _exporting; }

    // Downloads and shares one kind; ends when the share sheet has had the file or a step failed.
    QCoro::Task<> _export(QString kind);

private:
    QCoro::Task<> _loadStorage();
    QWidget* _exportCard();
    QWidget* _kindRow(const QString& kind);
    QWidget* _storageCard();
    void _syncStorage();
    void _syncButtons();

    std::optional<QJsonObject> _storage;
    std::optional<QString> _exporting;

    QHash<QString, ui::Button*> _buttons;
    QHash<QString, ui::Spinner*> _spinners;
    QVBoxLayout* _storageBox = nullptr;
};

} // namespace kestrova
