// The customer editor against the development server: the body it sends, what it shows when the
// service refuses, and the result its page closes with.
#include "AppFixture.h"
#include "TestSupport.h"

#include "core/Tr.h"
#include "customers/CustomerEditScreen.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/controls/TextField.h"

#include <QJsonDocument>
#include <QLabel>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;
namespace t = kestrova::ui::testing;

namespace {

QJsonObject _json(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

const char* _aziz = R"({"id": "cu2", "name": "Азиз Каримов", "phone": "+998935556677", "email": "a@k.uz"})";

} // namespace

class TestCustomerEdit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        _app->signIn();
        _win = std::make_unique<t::TestWindow>(1200, 800);
        _nav = new ui::Navigator(new ui::AppRoute([] { return new QLabel("below"); }));
        _win->setContent(_nav);
        _win->show();
        t::settle();
    }
    void cleanup() {
        _win.reset();
        _app.reset();
    }

    // Only the name and the phone are sent: the record's other fields are not on this page.
    void savingPatchesNameAndPhoneAndClosesWithTrue() {
        CustomerEditScreen* editor = _open(_json(_aziz));
        _field(editor, "customerEditName")->setText("  Азиз К. ");
        _field(editor, "customerEditPhone")->setText(" ");
        QVERIFY(t::click(t::findByName(editor, "customerEditSave")));
        QVERIFY(t::waitUntil([&] { return _result.has_value(); }));
        QCOMPARE(*_result, QVariant(true));
        const auto patches = _app->server().log("PATCH", "/customers/cu2");
        QCOMPARE(patches.size(), 1);
        QCOMPARE(patches.first().object(), _json(R"({"name": "Азиз К.", "phone": null})"));
        const QJsonObject stored = _app->server().withData([](dev::DevServer& s) { return *s.get("org1", "customers", "cu2"); });
        QCOMPARE(stored.value("name").toString(), QStringLiteral("Азиз К."));
        QVERIFY(!stored.contains("phone"));
        QCOMPARE(stored.value("points").toInt(), 840);
    }

    void refusalsAreShownInTheEditor_data() {
        QTest::addColumn<QJsonObject>("customer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<int>("status"); // 0: no answer; -1: nothing is sent
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        const QJsonObject aziz = _json(_aziz);
        QTest::newRow("phone of another customer")
            << aziz << "Азиз" << "+998 90 111-22-33" << 409 << "" << kestrova::tr("cu_phone_taken");
        QTest::newRow("other refusal") << aziz << "Азиз" << "" << 422 << "Name is too long" << "Name is too long";
        QTest::newRow("neither name nor phone") << aziz << " " << " " << -1 << "" << kestrova::tr("name_or_phone");
        QTest::newRow("new customer, nothing typed") << QJsonObject() << "" << "" << -1 << "" << kestrova::tr("name_or_phone");
    }
    void refusalsAreShownInTheEditor() {
        QFETCH(QJsonObject, customer);
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // The real route refuses the duplicate phone (cu1 has it); the others are scripted.
        if (status > 0 && !message.isEmpty())
            _app->server().script("PATCH", "/customers/cu2",
                                  dev::Script{dev::Script::Action::Answer, status, QJsonObject{{"message", message}}, 0, 1});
        CustomerEditScreen* editor = _open(customer.isEmpty() ? std::nullopt : std::optional<QJsonObject>(customer));
        _field(editor, "customerEditName")->setText(name);
        _field(editor, "customerEditPhone")->setText(phone);
        QVERIFY(t::click(t::findByName(editor, "customerEditSave")));
        auto* error = t::findByName<ui::Label>(editor, "customerEditError");
        QVERIFY(t::waitUntil([&] { return error->isVisible(); }));
        QCOMPARE(error->text(), shown);
        QVERIFY(!editor->saving());
        QVERIFY(!_result.has_value());
        QCOMPARE(_field(editor, "customerEditName")->text(), name);
        QCOMPARE(_field(editor, "customerEditPhone")->text(), phone);
        QCOMPARE(_app->server().log("PATCH", "/customers/cu2").size(), status < 0 ? 0 : 1);
        QVERIFY(_app->server().log("POST", "/customers").isEmpty());
    }

    // Without an answer the change is queued, and the page closes as after a save.
    void aSaveWithoutNetworkIsQueued() {
        _app->server().script("PATCH", "/customers/cu2", dev::Script{dev::Script::Action::Drop, 0, {}, 0, -1});
        CustomerEditScreen* editor = _open(_json(_aziz));
        _field(editor, "customerEditName")->setText("Азиз");
        QVERIFY(t::click(t::findByName(editor, "customerEditSave")));
        QVERIFY(t::waitUntil([&] { return _result.has_value(); }, 10000));
        QCOMPARE(*_result, QVariant(true));
    }

    void aNewCustomerIsPostedWithoutEmptyKeys() {
        CustomerEditScreen* editor = _open(std::nullopt);
        QVERIFY(editor->isNew());
        _field(editor, "customerEditPhone")->setText("+998 90 000 11 22");
        QVERIFY(t::click(t::findByName(editor, "customerEditSave")));
        QVERIFY(t::waitUntil([&] { return _result.has_value(); }));
        QCOMPARE(*_result, QVariant(true));
        QCOMPARE(_app->server().log("POST", "/customers").first().object(), _json(R"({"phone": "+998 90 000 11 22"})"));
    }

    void leavingClosesWithoutAResult() {
        CustomerEditScreen* editor = _open(_json(_aziz));
        _field(editor, "customerEditName")->setText("Другое");
        auto* bar = t::findByText(editor, kestrova::tr("edit_customer"));
        QVERIFY(bar);
        _nav->maybePop();
        QVERIFY(t::waitUntil([&] { return _result.has_value(); }));
        QVERIFY(!_result->isValid());
        QVERIFY(_app->server().log("PATCH", "/customers/cu2").isEmpty());
    }

private:
    CustomerEditScreen* _open(std::optional<QJsonObject> customer) {
        _result.reset();
        ui::spawn([](ui::Navigator* nav, std::optional<QJsonObject> c, std::optional<QVariant>* out) -> QCoro::Task<> {
            auto push = nav->push(new ui::AppRoute([c] { return new CustomerEditScreen(c); }, 640));
            *out = co_await std::move(push);
        }(_nav, customer, &_result));
        CustomerEditScreen* editor = nullptr;
        t::waitUntil([&] {
            editor = dynamic_cast<CustomerEditScreen*>(t::findByName(_win.get(), "customerEditScreen"));
            return editor && editor->isVisible();
        });
        return editor;
    }
    static ui::TextField* _field(QWidget* root, const char* name) { return t::findByName<ui::TextField>(root, name); }

    std::unique_ptr<AppFixture> _app;
    std::unique_ptr<t::TestWindow> _win;
    ui::Navigator* _nav = nullptr;
    std::optional<QVariant> _result;
};

QTEST_MAIN(TestCustomerEdit)
#include "tst_customeredit.moc"
