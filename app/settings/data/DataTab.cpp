#include "settings/data/DataTab.h"

#include "settings/SettingsCalls.h"
#include "settings/SettingsList.h"
#include "settings/SettingsGroups.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Json.h"
#include "core/Platform.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/Cards.h"
#include "shell/kit/Settings.h"
#include "stock/StockHelpers.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/Surface.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/Spinner.h"

#include <engine/Channels.h>
#include <engine/MethodChannel.h>

#include <QBoxLayout>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <QVariantMap>

#include <algorithm>

namespace kestrova {

namespace {

const QString _dataStoragePath = QStringLiteral("/organizations/me/storage");

// A failure of this device (the file, the share sheet), told in the user's words.
struct DataLocalFailure {
    QString message;
};

// How full the storage is: a bar 8 pixels high with a 6-pixel radius, the used share in the accent
// over the border colour.
class DataUsageBar : public QWidget {
public:
    explicit DataUsageBar(double share, QWidget* parent = nullptr)
        : QWidget(parent), _share(std::clamp(share, 0.0, 1.0)) {
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    double share() const { return _share; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF all = rect();
        p.setBrush(theme().colors.border);
        p.drawRoundedRect(all, 6, 6);
        if (_share <= 0) return;
        QRectF used = all;
        used.setWidth(all.width() * _share);
        if (layoutDirection() == Qt::RightToLeft) used.moveRight(all.right());
        p.setBrush(theme().colors.accent);
        p.drawRoundedRect(used, 6, 6);
    }

private:
    double _share;
};

char16_t _dataKindIcon(const QString& kind) {
    if (kind == u"products") return ui::icons::inventory2;
    if (kind == u"customers") return ui::icons::people;
    return ui::icons::receiptLong;
}

// A line of the storage card. Its least height is that of its natural width: the kit's row would
// claim its height at a width of a few pixels, which makes the page scroll with nothing below.
InfoRow* _dataInfoRow(const QString& label, const QString& value, const char* objectName) {
    auto* row = new InfoRow(label, value);
    row->setObjectName(QString::fromUtf8(objectName));
    row->setMinimumHeight(row->sizeHint().height());
    return row;
}

// A byte figure of the answer: a number, null or absent counting as 0.
double _dataFigure(const QJsonValue& v) {
    return v.isDouble() ? v.toDouble() : 0;
}

// Writes the spreadsheet whole or not at all, readable by the user alone: a temporary file beside
// it takes the bytes and is renamed into place; a failed write leaves no file of this attempt.
void _dataWriteFile(const QString& path, const QByteArray& bytes) {
    // The temporary folder is everyone's: a link left under the spreadsheet's name would have the
    // file written wherever it points. It is not followed.
    if (QFileInfo(path).isSymLink()) {
        qWarning().noquote() << "export:" << path << "is a link; not written";
        throw DataLocalFailure{kestrova::tr("export_file_failed")};
    }
    QSaveFile file(path);
    const auto fail = [&file, &path](const char* step) {
        qWarning().noquote() << "export:" << step << path << "failed:" << file.errorString();
        file.cancelWriting();
        throw DataLocalFailure{kestrova::tr("export_file_failed")};
    };
    if (!file.open(QIODevice::WriteOnly)) fail("opening");
    // Before the first byte: the temporary file, and so the file it becomes, is the user's alone
    // (an existing file's looser rights are not taken over).
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) fail("protecting");
    if (file.write(bytes) != bytes.size()) fail("writing");
    if (!file.commit()) {
        qWarning().noquote() << "export: saving" << path << "failed:" << file.errorString();
        throw DataLocalFailure{kestrova::tr("export_file_failed")};
    }
}

QCoro::Task<> _dataShare(QString path) {
    try {
        QVariantMap args;
        args.insert(QStringLiteral("paths"), QStringList{path});
        auto call = platform::channel(engine::channels::share)->invokeMethod(QStringLiteral("shareFiles"), args);
        co_await std::move(call);
    } catch (const engine::ChannelError& e) {
        qWarning().noquote() << "export: sharing" << path << "failed:" << e.what();
        throw DataLocalFailure{kestrova::tr("export_share_failed")};
    }
}

} // namespace

const QStringList& DataTab::kinds() {
    static const QStringList k{QStringLiteral("products"), QStringLiteral("customers"), QStringLiteral("sales")};
    return k;
}

QString DataTab::exportPath(const QString& kind) {
    return QDir::tempPath() + u'/' + kind + QStringLiteral(".xlsx");
}

QString DataTab::_bytes(double n) {
    constexpr double k = 1024;
    if (n < k) return QString::number(qint64(n)) + QStringLiteral(" B");
    if (n < k * k) return QString::number(n / k, 'f', 1) + QStringLiteral(" KB");
    if (n < k * k * k) return QString::number(n / k / k, 'f', 1) + QStringLiteral(" MB");
    return QString::number(n / k / k / k, 'f', 2) + QStringLiteral(" GB");
}

DataTab::DataTab(QWidget* parent) : QWidget(parent) {
    setObjectName("dataTab");
    auto* columns = new SettingsColumns({_exportCard()}, {_storageCard()}, 480, QMargins(0, 0, 0, 16));
    columns->setObjectName("dataBody");
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(columns);
    _syncButtons();
    _syncStorage();
    spawn(_loadStorage(), "storage load");
}

QWidget* DataTab::_exportCard() {
    QList<QWidget*> rows;
    for (const QString& kind : kinds())
        rows << _kindRow(kind);
    SettingsCardOptions o;
    o.title = kestrova::tr("v3_export_title");
    o.subtitle = kestrova::tr("export_hint");
    auto* card = new SettingsCard(o, rows);
    card->setObjectName("dataExportCard");
    return card;
}

// One kind: a bordered box of its icon, its title over "XLSX", and the download button (a spinner
// while its export runs), with 8 pixels below.
QWidget* DataTab::_kindRow(const QString& kind) {
    auto* holder = new QWidget;
    auto* outer = new QVBoxLayout(holder);
    outer->setContentsMargins(0, 0, 0, 8);
    outer->setSpacing(0);
    auto* box = new ui::Surface(ui::Radii::all(12), 0, true);
    box->setObjectName("dataKind_" + kind);
    outer->addWidget(box);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(0);
    row->addWidget(new IconTile(_dataKindIcon(kind), theme().colors.accent, 44));
    row->addSpacing(16);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* title = new ui::Label(kestrova::tr("export_" + kind), theme().text.bodyMedium.withWeight(600));
    texts->addWidget(title);
    texts->addWidget(new ui::Label(QStringLiteral("XLSX"), theme().text.bodySmall.withColor(theme().colors.textSecondary)));
    row->addLayout(texts, 1);
    auto* button = new ui::OutlinedButton(kestrova::tr("v3_download"));
    button->setObjectName("dataDownload_" + kind);
    button->setGlyph(ui::icons::download);
    connect(button, &QAbstractButton::clicked, this, [this, kind] {
        if (!_exporting) spawn(_export(kind), "export " + kind);
    });
    auto* spinner = new ui::Spinner(18, 2);
    spinner->setObjectName("dataExporting_" + kind);
    // One slot for both, the button's size: the box keeps its height while the spinner shows.
    auto* slot = new QWidget;
    auto* inSlot = new QHBoxLayout(slot);
    inSlot->setContentsMargins(0, 0, 0, 0);
    inSlot->setSpacing(0);
    inSlot->addStretch(1);
    inSlot->addWidget(spinner, 0, Qt::AlignVCenter);
    inSlot->addWidget(button);
    slot->setFixedSize(button->sizeHint());
    row->addWidget(slot, 0, Qt::AlignVCenter);
    _buttons.insert(kind, button);
    _spinners.insert(kind, spinner);
    return holder;
}

QWidget* DataTab::_storageCard() {
    auto* content = new QWidget;
    _storageBox = new QVBoxLayout(content);
    _storageBox->setContentsMargins(0, 0, 0, 0);
    _storageBox->setSpacing(0);
    SettingsCardOptions o;
    o.title = kestrova::tr("storage");
    auto* card = new SettingsCard(o, {content});
    card->setObjectName("dataStorageCard");
    return card;
}

void DataTab::_syncButtons() {
    for (const QString& kind : kinds()) {
        const bool running = _exporting == kind;
        ui::Button* button = _buttons.value(kind);
        button->setEnabled(!_exporting);
        button->setVisible(!running);
        _spinners.value(kind)->setVisible(running);
    }
}

void DataTab::_syncStorage() {
    while (QLayoutItem* item = _storageBox->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    if (!_storage) {
        auto* spinner = new ui::Spinner;
        spinner->setObjectName("dataStorageLoading");
        _storageBox->addWidget(spinner, 0, Qt::AlignHCenter);
        return;
    }
    const QJsonObject& s = *_storage;
    const double used = _dataFigure(s.value("usedBytes"));
    const double limit = _dataFigure(s.value("limitBytes"));
    const QJsonObject breakdown = s.value("breakdown").toObject();

    auto* figures = new QWidget;
    auto* line = new QHBoxLayout(figures);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* usedLabel = new ui::Label(_bytes(used), moneyStyle(20));
    usedLabel->setObjectName("dataUsed");
    line->addWidget(usedLabel, 1);
    auto* of = new ui::Label(limit > 0 ? kestrova::tr("v3_of") + u' ' + _bytes(limit) : QString(),
                             theme().text.bodyMedium.withColor(theme().colors.textSecondary));
    of->setObjectName("dataLimit");
    line->addWidget(of);
    _storageBox->addWidget(figures);
    _storageBox->addWidget(ui::gap(12));
    if (limit > 0) {
        auto* bar = new DataUsageBar(used / limit);
        bar->setObjectName("dataUsageBar");
        _storageBox->addWidget(bar);
    }
    _storageBox->addWidget(ui::gap(16));
    _storageBox->addWidget(_dataInfoRow(kestrova::tr("v3_storage_products"),
                                        _bytes(_dataFigure(breakdown.value("productImagesBytes"))), "dataProductImages"));
    _storageBox->addWidget(_dataInfoRow(kestrova::tr("v3_storage_org"),
                                        _bytes(_dataFigure(breakdown.value("orgImagesBytes"))), "dataOrgImages"));
    const QJsonValue count = s.value("productCount");
    if (!count.isUndefined() && !count.isNull())
        _storageBox->addWidget(_dataInfoRow(kestrova::tr("products"), jsonValueText(count), "dataProductCount"));
}

QCoro::Task<> DataTab::_loadStorage() {
    ui::Guard guard(this);
    const ShopStamp shop = ShopStamp::now();
    try {
        auto request = Api::instance().get(_dataStoragePath);
        const QJsonValue answer = co_await std::move(request);
        // Anything but a record, and any failure, leaves the card waiting until the page opens again.
        if (!guard || !shop.current() || !answer.isObject()) co_return;
        _storage = answer.toObject();
        _syncStorage();
    } catch (const ApiException&) {
    }
}

QCoro::Task<> DataTab::_export(QString kind) {
    if (_exporting || !kinds().contains(kind)) co_return;
    ui::Guard guard(this);
    const ShopStamp shop = ShopStamp::now();
    _exporting = kind;
    _syncButtons();
    try {
        auto download = Api::instance().download("/export/" + kind + ".xlsx");
        const QByteArray bytes = co_await std::move(download);
        // A spreadsheet of the shop left behind is neither kept nor handed on.
        if (shop.current()) {
            const QString path = exportPath(kind);
            _dataWriteFile(path, bytes);
            co_await _dataShare(path);
        }
    } catch (const ApiException& e) {
        if (guard) toast(this, _err(e), true);
    } catch (const DataLocalFailure& e) {
        if (guard) toast(this, e.message, true);
    } catch (const std::exception& e) {
        qWarning().noquote() << "export of" << kind << "failed:" << e.what();
        if (guard) toast(this, kestrova::tr("export_file_failed"), true);
    }
    if (!guard) co_return;
    _exporting.reset();
    _syncButtons();
}

namespace {
const SettingsTabContent _dataTabContent("tab_data", [] { return new DataTab; });
} // namespace

} // namespace kestrova
