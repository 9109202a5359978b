#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

namespace kestrova {

// A sample receipt that shows how the shop's receipts will look: the logo (or the name's tile),
// the name, the extra lines, three sample items of the till's catalog and their total. A picture
// for the settings pages only; nothing of it is printed.
class ReceiptPreview : public QWidget {
public:
    ReceiptPreview(std::optional<QString> shopName, std::optional<QString> logoUrl, QStringList lines,
                   int paperChars, QWidget* parent = nullptr);

    int maxCardWidth() const { return _paperChars > 32 ? 420 : 300; }
    QWidget* card() const { return _card; }

private:
    int _paperChars;
    QWidget* _card = nullptr;
};

// A row of 4 × 1 px dashes with 4 px gaps, as many as the width holds.
class DashedRule : public QWidget {
public:
    explicit DashedRule(QWidget* parent = nullptr);
    int dashes() const { return width() / 8; }
    QSize sizeHint() const override { return {100, 1}; }

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace kestrova
