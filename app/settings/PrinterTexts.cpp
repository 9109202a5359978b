// The words of the printer settings: key, Russian, Uzbek, English.

#include "core/i18n/Texts.h"

namespace kestrova {

namespace {

// clang-format off
constexpr i18n::TextEntry _rows[] = {
    {u"v3_printer_set", u"Настроен", u"Sozlangan", u"Set up"},
    {u"v3_printer_unset", u"Не настроен", u"Sozlanmagan", u"Not set up"},
    {u"printer_hint", u"Сетевой чековый принтер ESC/POS: укажите его IP-адрес и порт", u"ESC/POS tarmoq chek printeri: uning IP manzili va portini kiriting", u"An ESC/POS network receipt printer: enter its IP address and port"},
    {u"v3_printer_connection", u"Подключение", u"Ulanish", u"Connection"},
    {u"v3_printer_network", u"Сеть (Wi-Fi / LAN)", u"Tarmoq (Wi-Fi / LAN)", u"Network (Wi-Fi / LAN)"},
    {u"printer_host", u"IP-адрес принтера", u"Printer IP manzili", u"Printer IP address"},
    {u"printer_port", u"Порт", u"Port", u"Port"},
    {u"paper_width", u"Ширина бумаги", u"Qogʻoz kengligi", u"Paper width"},
    {u"v3_printer_encoding", u"Кодировка", u"Kodlash", u"Encoding"},
    {u"auto_print", u"Печатать чек автоматически", u"Chekni avtomatik chop etish", u"Print receipts automatically"},
    {u"test_print", u"Пробная печать", u"Sinov chop etish", u"Test print"},
    {u"test_print_text", u"Пробная печать", u"Sinov chop etish", u"Test print"},
    {u"v3_receipt_preview", u"Образец чека", u"Chek namunasi", u"Receipt preview"},
    {u"saved", u"Сохранено", u"Saqlandi", u"Saved"},
};
// clang-format on

const i18n::SectionTexts _reg("printer", _rows);

} // namespace

} // namespace kestrova
