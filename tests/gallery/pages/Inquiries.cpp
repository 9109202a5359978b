// The inquiries tab in its split view and one inquiry in each status: the phone list and the
// desktop table with the first inquiry in the pane, and an inquiry as the pane (inside a wide
// split view) or as a page. The inquiries come from the response cache of a folder of the
// gallery's own, as after a restart offline.
#include "Gallery.h"

#include <core/Api.h>
#include <core/Clock.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Language.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <orders/inquiries/InquiriesScreen.h>
#include <orders/inquiries/InquiryScreen.h>
#include <shell/SplitView.h>
#include <ui/Async.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

// Registers the inquiries tab and single inquiries in each status, all fed from remembered
// answers. _galleryPrepareInquiries signs in, fixes the clock, and stores each inquiry built here
// under its own url as well as a list of them under the tab's url. The screens are then built in a
// SplitView inside a Navigator. As they load after they are built, the two wait functions hold the
// gallery until an inquiry or the rows have arrived. Preparation runs again for every page, so no
// page depends on another having been built.
QJsonArray _galleryInquiries() {
    // Its author is u1, the user signed in below, whereas the next note is by u2; the second
    // inquiry thus shows a note of one's own beside a colleague's.
    const QJsonObject mine{{"id", "gn1"},
                           {"body", "Позвонила, клиентка подумает до вечера"},
                           {"kind", "note"},
                           {"authorId", "u1"},
                           {"author", QJsonObject{{"name", "Demo"}}},
                           {"createdAt", "2026-12-16T09:30:00.000Z"}};
    const QJsonObject theirs{{"id", "gn2"},
                             {"body", "Отправил прайс в Telegram"},
                             {"kind", "note"},
                             {"authorId", "u2"},
                             {"author", QJsonObject{{"name", "Азиз Рахимов"}}},
                             {"createdAt", "2026-12-16T10:10:00.000Z"}};
    // The rows vary in what they lack: the third has no product, the fourth has null for name and
    // phone, and the phone numbers are written in different ways. Two messages contain HTML tags,
    // which shows whether a view treats them as plain text.
    return QJsonArray{
        QJsonObject{{"id", "gi1"},
                    {"status", "new"},
                    {"customerName", "Малика Юсупова"},
                    {"customerPhone", "+998 90 111-22-33"},
                    {"product", QJsonObject{{"name", "Букет «Весна»"}, {"imageUrl", QJsonValue()}}},
                    {"message", "Будет ли в наличии в субботу утром? Нужна доставка на Чиланзар."},
                    {"createdAt", "2026-12-16T08:15:00.000Z"},
                    {"notes", QJsonArray{}}},
        QJsonObject{{"id", "gi2"},
                    {"status", "in_progress"},
                    {"customerName", "Сардор Алиев"},
                    {"customerPhone", "8 (977) 778-88-99"},
                    {"product", QJsonObject{{"name", "Красные розы, 25 шт."}}},
                    {"message", "<b>Срочно</b>, к 18:00"},
                    {"createdAt", "2026-12-16T07:40:00.000Z"},
                    {"notes", QJsonArray{mine, theirs}}},
        QJsonObject{{"id", "gi3"},
                    {"status", "resolved"},
                    {"outcome", "sold"},
                    {"customerName", "Нодира Каримова"},
                    {"customerPhone", "+7 912 345 67 89"},
                    {"message", "Спасибо!"},
                    {"createdAt", "2026-12-15T11:20:00.000Z"},
                    {"notes", QJsonArray{mine}}},
        QJsonObject{{"id", "gi4"},
                    {"status", "spam"},
                    {"customerName", QJsonValue()},
                    {"customerPhone", QJsonValue()},
                    {"message", "Buy followers <a href=\"http://x\">here</a>"},
                    {"createdAt", "2026-12-14T03:00:00.000Z"},
                    {"notes", QJsonArray{}}},
        // Taken in work offline: the change waits in the queue and the header says so.
        QJsonObject{{"id", "gi5"},
                    {"status", "in_progress"},
                    {"customerName", "Малика Юсупова"},
                    {"customerPhone", "+998 90 111-22-33"},
                    {"message", "Будет ли в наличии в субботу утром?"},
                    {"createdAt", "2026-12-16T08:15:00.000Z"},
                    {"notes", QJsonArray{mine}},
                    {"_queued", true},
                    {"_queuedActions", QJsonArray{"edit"}}},
    };
}

void _galleryPrepareInquiries() {
    // Static, so the folder with the remembered answers is still there when the screens read them.
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    // With a fixed time, anything worked out from the clock comes out the same on every run. The
    // value is in local time, while the createdAt texts are in UTC.
    Clock::setForTests(QDateTime(QDate(2026, 12, 16), QTime(12, 0)));
    QJsonObject answer{{"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}}},
                       {"org", QJsonObject{{"id", "org1"},
                                           {"name", "Gulzor Flowers"},
                                           {"storeType", "flowers"},
                                           {"currency", "UZS"}}},
                       {"location", QJsonObject{{"id", "loc1"}}}};
    QCoro::waitFor(Session::instance().signIn(answer));
    Api::instance().setToken(QStringLiteral("gallery"));
    Api& api = Api::instance();
    Offline& offline = Offline::instance();
    const QJsonArray all = _galleryInquiries();
    // The list is stored under a url that includes page, limit and status. These must equal what
    // the tab asks for on opening; with another limit the url would differ and the answer would
    // not be found.
    QJsonArray listed;
    for (const QJsonValue& v : all) {
        QJsonObject row = v.toObject();
        // Stored before the notes are removed, since the inquiry's own page needs them. Spam is
        // stored here too, though it is kept out of the list, so its page can still be opened.
        QCoro::waitFor(offline.remember(api.url("/inquiries/" + row.value("id").toString()), row));
        // row is a copy, so removing the notes changes only the list's version.
        row.remove("notes");
        if (row.value("status") != QJsonValue("spam")) listed.append(row);
    }
    // The tab opens on "new"; the gallery shows every status but spam there, as "all" would.
    QCoro::waitFor(
        offline.remember(api.url("/inquiries", QJsonObject{{"page", 1}, {"limit", 30}, {"status", "new"}}),
                         QJsonObject{{"data", listed}}));
    // Set before the builder goes on to make its screen, and repeated for each page.
    setLanguage(QStringLiteral("ru"));
}

// The cast is unchecked and relies on the object name belonging to an InquiriesScreen alone. When
// nothing is found, null comes back as null.
InquiriesScreen* _galleryInquiriesScreen(QWidget* window) {
    return static_cast<InquiriesScreen*>(window->findChild<QWidget*>(QStringLiteral("inquiriesScreen")));
}

// In the desktop layout the rows are not enough: the inquiry in the pane loads separately and has
// to be there too. The phone layout has no pane, so the rows settle it.
void _galleryWaitForInquiries(QWidget* window) {
    ui::testing::waitUntil(
        [window] {
            InquiriesScreen* s = _galleryInquiriesScreen(window);
            // All three tests are needed: the screen may not exist yet, may still be loading, or
            // may have finished with no rows.
            if (!s || s->loading() || s->rows().isEmpty()) return false;
            if (!s->desktop()) return true;
            auto* d =
                static_cast<InquiryScreen*>(window->findChild<QWidget*>(QStringLiteral("inquiryScreen")));
            return d && d->inquiry().has_value();
        },
        3000);
    // Reached even when the wait runs out, so the page is then shown in whatever state it has got
    // to.
    ui::testing::settle();
}

void _galleryWaitForInquiry(QWidget* window) {
    ui::testing::waitUntil(
        [window] {
            // Looks at every match and is content with one that has loaded, as the inquiry may sit
            // in a pane or on a page of its own.
            for (auto* d : window->findChildren<InquiryScreen*>(QStringLiteral("inquiryScreen")))
                if (d->inquiry().has_value()) return true;
            return false;
        },
        3000);
    ui::testing::settle();
}

// One inquiry: inside a wide window, in a split view's pane; otherwise as a page.
QWidget* _galleryInquiry(const QString& id) {
    _galleryPrepareInquiries();
    // The id is captured by value because the callers pass a temporary QString, which is gone once
    // this function returns.
    return new ui::Navigator(new ui::AppRoute([id]() -> QWidget* {
        auto* split =
            new SplitView(QStringLiteral("inquiries-gallery"), new QWidget, InquiriesScreen::paneWidth);
        // The split view has only just been made and is not yet in the window, so its width says
        // nothing. The choice between pane and page is put off to the next pass of the event loop,
        // and is dropped if the split view is destroyed first.
        QTimer::singleShot(0, split, [split, id] {
            if (SplitView::isWide(split->findChild<QWidget*>()))
                SplitView::openFirst(
                    split->findChild<QWidget*>(), [id] { return new InquiryScreen(id); }, id);
            else
                ui::spawn(SplitView::open(
                    split->findChild<QWidget*>(), [id] { return new InquiryScreen(id); }, id));
        });
        return split;
    }));
}

// The wait function for the tab covers both layouts, so this one entry serves narrow and wide
// windows alike.
const Registration _galleryInquiriesTab(Screen{"inquiries-tab",
                                               [] {
                                                   _galleryPrepareInquiries();
                                                   return new ui::Navigator(new ui::AppRoute([] {
                                                       return new SplitView(QStringLiteral("inquiries"),
                                                                            new InquiriesScreen,
                                                                            InquiriesScreen::paneWidth);
                                                   }));
                                               },
                                               _galleryWaitForInquiries, 800});
const Registration _galleryInquiryNew(Screen{"inquiry-new", [] { return _galleryInquiry("gi1"); },
                                             _galleryWaitForInquiry, 900});
// The inquiry with two notes by different authors and a message with HTML tags.
const Registration _galleryInquiryWork(Screen{"inquiry-in-progress", [] { return _galleryInquiry("gi2"); },
                                              _galleryWaitForInquiry, 1000});
const Registration _galleryInquiryResolved(Screen{"inquiry-resolved", [] { return _galleryInquiry("gi3"); },
                                                  _galleryWaitForInquiry, 900});
// The inquiry that carries _queued and a waiting "edit" action.
const Registration _galleryInquiryQueued(Screen{"inquiry-queued", [] { return _galleryInquiry("gi5"); },
                                                _galleryWaitForInquiry, 900});
const Registration _galleryInquiryQueuedEn(Screen{"inquiry-queued-en",
                                                  [] {
                                                      QWidget* page = _galleryInquiry("gi5");
                                                      // Has to follow _galleryInquiry, whose preparation
                                                      // sets Russian and would undo an earlier switch.
                                                      setLanguage(QStringLiteral("en"));
                                                      // The language is shared by the whole program, so it
                                                      // is put back when the page is destroyed; otherwise
                                                      // a later page that sets no language itself would
                                                      // come out in English.
                                                      QObject::connect(page, &QObject::destroyed, [] {
                                                          setLanguage(QStringLiteral("ru"));
                                                      });
                                                      return page;
                                                  },
                                                  _galleryWaitForInquiry, 900});
// Opens from its own remembered answer, with null for the customer's name and phone.
const Registration _galleryInquirySpam(Screen{"inquiry-spam", [] { return _galleryInquiry("gi4"); },
                                              _galleryWaitForInquiry, 800});

} // namespace
