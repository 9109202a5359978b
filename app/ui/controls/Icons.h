#pragma once

// Icons are glyphs of the embedded Material Icons font, named by what they show. Add a glyph here
// (its code point from the font's table) before using it.

#include <QColor>
#include <QFont>
#include <QWidget>

class QPainter;

namespace kestrova::ui {

namespace icons {
inline constexpr char16_t add = 0xe145;                 // add
inline constexpr char16_t addCircleOutline = 0xe148;    // add_circle_outline
inline constexpr char16_t arrowBack = 0xe5c4;           // arrow_back
inline constexpr char16_t arrowDropDown = 0xe5c5;       // arrow_drop_down
inline constexpr char16_t arrowForward = 0xe5c8;        // arrow_forward
inline constexpr char16_t assignment = 0xe85d;          // assignment
inline constexpr char16_t attachMoney = 0xe227;         // attach_money
inline constexpr char16_t barChart = 0xe26b;            // bar_chart
inline constexpr char16_t calendarToday = 0xe935;       // calendar_today
inline constexpr char16_t call = 0xe0b0;                // call
inline constexpr char16_t cameraAlt = 0xe3b0;           // camera_alt
inline constexpr char16_t chat = 0xe0b7;                // chat
inline constexpr char16_t check = 0xe5ca;               // check
inline constexpr char16_t checkBox = 0xe834;            // check_box
inline constexpr char16_t checkCircle = 0xe86c;         // check_circle
inline constexpr char16_t chevronLeft = 0xe5cb;         // chevron_left
inline constexpr char16_t chevronRight = 0xe5cc;        // chevron_right
inline constexpr char16_t close = 0xe5cd;               // close
inline constexpr char16_t cloudDone = 0xe2bf;           // cloud_done
inline constexpr char16_t cloudOff = 0xe2c1;            // cloud_off
inline constexpr char16_t contentCopy = 0xe14d;         // content_copy
inline constexpr char16_t creditCard = 0xe870;          // credit_card
inline constexpr char16_t dashboard = 0xe871;           // dashboard
inline constexpr char16_t deleteItem = 0xe872;          // delete
inline constexpr char16_t deleteOutline = 0xe92e;       // delete_outline
inline constexpr char16_t done = 0xe876;                // done
inline constexpr char16_t download = 0xf090;            // download
inline constexpr char16_t edit = 0xe3c9;                // edit
inline constexpr char16_t email = 0xe0be;               // email
inline constexpr char16_t error = 0xe000;               // error
inline constexpr char16_t errorOutline = 0xe001;        // error_outline
inline constexpr char16_t event = 0xe878;               // event
inline constexpr char16_t expandLess = 0xe5ce;          // expand_less
inline constexpr char16_t expandMore = 0xe5cf;          // expand_more
inline constexpr char16_t filterList = 0xe152;          // filter_list
inline constexpr char16_t helpOutline = 0xe8fd;         // help_outline
inline constexpr char16_t history = 0xe889;             // history
inline constexpr char16_t home = 0xe88a;                // home
inline constexpr char16_t image = 0xe3f4;               // image
inline constexpr char16_t info = 0xe88e;                // info
inline constexpr char16_t inventory = 0xe179;           // inventory
inline constexpr char16_t inventory2 = 0xe1a1;          // inventory_2
inline constexpr char16_t keyboardArrowDown = 0xe313;   // keyboard_arrow_down
inline constexpr char16_t label = 0xe892;               // label
inline constexpr char16_t language = 0xe894;            // language
inline constexpr char16_t link = 0xe157;                // link
inline constexpr char16_t localFlorist = 0xe545;        // local_florist
inline constexpr char16_t localOffer = 0xe54e;          // local_offer
inline constexpr char16_t localShipping = 0xe558;       // local_shipping
inline constexpr char16_t lock = 0xe897;                // lock
inline constexpr char16_t logout = 0xe9ba;              // logout
inline constexpr char16_t menu = 0xe5d2;                // menu
inline constexpr char16_t menuOpen = 0xe9bd;            // menu_open
inline constexpr char16_t moreHoriz = 0xe5d3;           // more_horiz
inline constexpr char16_t moreVert = 0xe5d4;            // more_vert
inline constexpr char16_t notifications = 0xe7f4;       // notifications
inline constexpr char16_t notificationsNone = 0xe7f5;   // notifications_none
inline constexpr char16_t payments = 0xef63;            // payments
inline constexpr char16_t people = 0xe7fb;              // people
inline constexpr char16_t person = 0xe7fd;              // person
inline constexpr char16_t personOutline = 0xe7ff;       // person_outline
inline constexpr char16_t phone = 0xe0cd;               // phone
inline constexpr char16_t photoCamera = 0xe412;         // photo_camera
inline constexpr char16_t pointOfSale = 0xf17e;         // point_of_sale
inline constexpr char16_t print = 0xe8ad;               // print
inline constexpr char16_t qrCode = 0xef6b;              // qr_code
inline constexpr char16_t qrCodeScanner = 0xf206;       // qr_code_scanner
inline constexpr char16_t receipt = 0xe8b0;             // receipt
inline constexpr char16_t receiptLong = 0xef6e;         // receipt_long
inline constexpr char16_t refresh = 0xe5d5;             // refresh
inline constexpr char16_t remove = 0xe15b;              // remove
inline constexpr char16_t removeCircleOutline = 0xe15d; // remove_circle_outline
inline constexpr char16_t replay = 0xe042;              // replay
inline constexpr char16_t restore = 0xe8b3;             // restore
inline constexpr char16_t save = 0xe161;                // save
inline constexpr char16_t schedule = 0xe8b5;            // schedule
inline constexpr char16_t search = 0xe8b6;              // search
inline constexpr char16_t send = 0xe163;                // send
inline constexpr char16_t settings = 0xe8b8;            // settings
inline constexpr char16_t share = 0xe80d;               // share
inline constexpr char16_t shoppingBag = 0xf1cc;         // shopping_bag
inline constexpr char16_t shoppingCart = 0xe8cc;        // shopping_cart
inline constexpr char16_t sort = 0xe164;                // sort
inline constexpr char16_t store = 0xe8d1;               // store
inline constexpr char16_t storefront = 0xea12;          // storefront
inline constexpr char16_t swapHoriz = 0xe8d4;           // swap_horiz
inline constexpr char16_t sync = 0xe627;                // sync
inline constexpr char16_t timer = 0xe425;               // timer
inline constexpr char16_t tune = 0xe429;                // tune
inline constexpr char16_t upload = 0xf09b;              // upload
inline constexpr char16_t visibility = 0xe8f4;          // visibility
inline constexpr char16_t visibilityOff = 0xe8f5;       // visibility_off
inline constexpr char16_t warning = 0xe002;             // warning
inline constexpr char16_t wifiOff = 0xe648;             // wifi_off
inline constexpr char16_t accountCircle = 0xe853;       // account_circle
inline constexpr char16_t addShoppingCart = 0xe854;     // add_shopping_cart
inline constexpr char16_t category = 0xe574;            // category
inline constexpr char16_t localMall = 0xe54c;           // local_mall
inline constexpr char16_t analytics = 0xef3e;           // analytics
inline constexpr char16_t insights = 0xf092;            // insights
inline constexpr char16_t trendingUp = 0xe8e5;          // trending_up
inline constexpr char16_t trendingDown = 0xe8e3;        // trending_down
inline constexpr char16_t star = 0xe838;                // star
inline constexpr char16_t accountBalanceWallet = 0xe850; // account_balance_wallet
inline constexpr char16_t gridView = 0xe9b0;            // grid_view
inline constexpr char16_t storage = 0xe1db;             // storage
inline constexpr char16_t autoAwesome = 0xe65f;         // auto_awesome
inline constexpr char16_t cake = 0xe7e9;                // cake
inline constexpr char16_t lens = 0xe3fa;                // lens (a filled circle)
} // namespace icons

// The icon font at `px` pixels.
QFont iconFont(int px);

// Paints `glyph` centred in `box`. Directional glyphs (back, forward, chevrons) pass `mirrored`
// in right-to-left layouts.
void paintIcon(QPainter& p, const QRectF& box, char16_t glyph, int px, const QColor& color,
               bool mirrored = false);

// Whether a glyph points along the reading direction and so mirrors in right-to-left layouts.
bool isDirectional(char16_t glyph);

// A standalone icon: `size` pixels (the theme's 22 unless given), the main text colour unless given.
class Icon : public QWidget {
public:
    explicit Icon(char16_t glyph, int size = 22, QColor color = {}, QWidget* parent = nullptr);
    void setGlyph(char16_t glyph);
    void setColor(const QColor& c);
    char16_t glyph() const { return _glyph; }
    QSize sizeHint() const override { return QSize(_size, _size); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    char16_t _glyph;
    int _size;
    QColor _color;
};

} // namespace kestrova::ui
