// The store-type fields form driven as a user would: each kind of control writing into the
// record's own map, labels in the interface language, the order of the fields, and a new map
// giving fresh texts while the same map keeps what is typed.

#include <core/Language.h>
#include <core/StoreFields.h>
#include <shell/kit/Settings.h>
#include <shell/kit/StoreFieldsForm.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>
#include <ui/controls/DropdownField.h>
#include <ui/controls/TextField.h>
#include <ui/controls/Toggles.h>

#include <QBoxLayout>
#include <QLineEdit>
#include <QtTest>

using namespace kestrova;
namespace t = kestrova::ui::testing;

namespace {

// Looks the definition up by key in the real field list, so the rows follow the shipped
// definitions. An unknown key gives an empty object, which controlsWriteTheMap rejects before it
// builds a form.
QJsonObject _field(const QString& entity, const QString& storeType, const QString& key) {
    for (const QJsonObject& f : storeFields(entity, storeType))
        if (f.value("key") == key) return f;
    return {};
}

// The form on the first page of a page stack (the drop-down's menu opens in it), in a window.
struct Host {
    // Declared first so that the window exists before the constructor body fills it. The form has
    // to sit in a shown window, because _order counts visible controls alone and clicks need real
    // positions.
    t::TestWindow win{600, 700};
    ui::Navigator* nav = nullptr;
    explicit Host(QWidget* content) {
        // Made outside the route's builder, which just hands this pointer back, so the content
        // already sits in its layout when the navigator asks for the page.
        auto* page = new QWidget;
        auto* col = new QVBoxLayout(page);
        col->setContentsMargins(16, 16, 16, 16);
        col->addWidget(content);
        // The stretch takes the spare height, so the form stays at the top at its own height
        // instead of being spread over the window.
        col->addStretch(1);
        nav = new ui::Navigator(new ui::AppRoute([page] { return page; }));
        win.setContent(nav);
        win.show();
        t::settle();
    }
};

// Depends on the form naming each control "storeField_" plus the field's key, so "gender" is found
// as "storeField_gender". _order reads keys back from the same names.
QWidget* _control(QWidget* form, const QString& key) {
    return t::findByName(form, "storeField_" + key);
}

// The controls' keys in the order the form shows them, top to bottom.
QStringList _order(StoreFieldsForm* form) {
    QList<QWidget*> controls;
    // Direct children alone, so widgets inside a control are not taken for fields. Visibility
    // needs the window shown, so call this after a Host has been made.
    for (QWidget* w : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->objectName().startsWith("storeField_") && w->isVisible()) controls << w;
    // findChildren follows the order of creation, not the layout, so the controls are sorted by
    // where they really stand. The y values compare because all of them share the form as parent.
    std::sort(controls.begin(), controls.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    QStringList keys;
    for (QWidget* w : controls)
        keys << w->objectName().mid(QString("storeField_").size());
    return keys;
}

} // namespace

class TestStoreFieldsForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }
    // Runs after every test and every data row, so a language set by labelsInTheInterfaceLanguage
    // cannot reach a test that expects Russian texts such as "Мужской".
    void cleanup() { setLanguage("ru"); }

    // What each kind of control leaves in the map, and whether it told the screen.
    void controlsWriteTheMap_data() {
        QTest::addColumn<QJsonObject>("field");
        QTest::addColumn<QJsonObject>("before");
        QTest::addColumn<QString>("action"); // "pick:<entry>", "toggle" (repeatable, ";"), "type:<text>"
        QTest::addColumn<QJsonObject>("after");
        // How often the form's callback must run. Choices and switches report each change; typed
        // text expects 0 although the map is written all the same.
        QTest::addColumn<int>("changes");
        const QJsonObject gender = _field("product", "clothing", "gender");
        const QJsonObject halal = _field("product", "grocery", "is_halal");
        const QJsonObject material = _field("product", "clothing", "material");
        const QJsonObject weight = _field("product", "confectionery", "weight_g");
        // An unrelated key that must survive each edit: the form changes its own key in the map
        // and does not rebuild the map from its fields.
        const QJsonObject other{{"other", 1}};
        QTest::newRow("choice stores the value")
            << gender << other << "pick:Мужской" << QJsonObject{{"other", 1}, {"gender", "men"}} << 1;
        // Picking "-" must take the key out, not store an empty string or null, since the whole
        // map is compared with one that lacks the key.
        QTest::newRow("choice - removes the key")
            << gender << QJsonObject{{"other", 1}, {"gender", "men"}} << "pick:-" << other << 1;
        // "female" is not among the choices, and picking a real one overwrites it. That an unknown
        // value reads as "-" is checked in showsTheStoredValues.
        QTest::newRow("unknown value shown as - then replaced")
            << gender << QJsonObject{{"gender", "female"}} << "pick:Унисекс" << QJsonObject{{"gender", "unisex"}} << 1;
        QTest::newRow("switch on") << halal << other << "toggle" << QJsonObject{{"other", 1}, {"is_halal", true}} << 1;
        // Switching off stores false rather than dropping the key, so "never answered" and
        // "answered no" stay apart. Two clicks make two reports.
        QTest::newRow("switch on and off keeps false")
            << halal << other << "toggle;toggle" << QJsonObject{{"other", 1}, {"is_halal", false}} << 2;
        QTest::newRow("text trimmed") << material << other << "type:  Хлопок  "
                                      << QJsonObject{{"other", 1}, {"material", "Хлопок"}} << 0;
        QTest::newRow("text emptied removes")
            << material << QJsonObject{{"other", 1}, {"material", "Шёлк"}} << "type:" << other << 0;
        // The decimal comma is read as a point and the value stored as a JSON number: 1.5, not the
        // string "1,5".
        QTest::newRow("number with a comma")
            << weight << other << "type:1,5" << QJsonObject{{"other", 1}, {"weight_g", 1.5}} << 0;
        // Text that cannot be read as a number is stored as typed, so the input is not lost while
        // the user is still editing.
        QTest::newRow("number that is not one stays text")
            << weight << other << "type:abc" << QJsonObject{{"other", 1}, {"weight_g", "abc"}} << 0;
        QTest::newRow("number emptied removes")
            << weight << QJsonObject{{"other", 1}, {"weight_g", 250}} << "type:" << other << 0;
    }
    void controlsWriteTheMap() {
        QFETCH(QJsonObject, field);
        QFETCH(QJsonObject, before);
        QFETCH(QString, action);
        QFETCH(QJsonObject, after);
        QFETCH(int, changes);
        // Stops a mistyped or renamed key here, with a clear failure, instead of at a control that
        // cannot be found.
        QVERIFY(!field.isEmpty());
        // The form gets a pointer to this copy and the callback a reference to the counter. Both
        // are declared before host, so they outlive the window when the locals are destroyed in
        // reverse order.
        QJsonObject values = before;
        int changed = 0;
        auto* form = new StoreFieldsForm({field}, &values, [&] { ++changed; });
        Host host(form);
        QWidget* control = _control(form, field.value("key").toString());
        QVERIFY(control);
        // One action may hold several steps: "toggle;toggle" gives two clicks. Spaces are kept by
        // the split, which the trimming row needs.
        for (const QString& step : action.split(';')) {
            if (step.startsWith("pick:")) {
                // Unchecked cast: a "pick:" action belongs with a choice field only, just as
                // "type:" belongs with a text or number field.
                auto* box = static_cast<ui::DropdownField*>(control);
                QVERIFY(t::click(box));
                // The open menu is a page of its own on the stack, so the depth goes from 1 to 2.
                QVERIFY(t::waitUntil([&] { return host.nav->depth() == 2; }));
                // Searched in the top page alone, so the same text shown by the field underneath
                // is not clicked. mid(5) drops "pick:", which is as long as "type:".
                QVERIFY(t::click(t::findByText(host.nav->top()->content(), step.mid(5))));
                QVERIFY(t::waitUntil([&] { return !box->isOpen() || changed > 0; }));
                QCOMPARE(box->currentText(), step.mid(5));
            } else if (step == "toggle") {
                // The control is the whole row; the click has to land on the switch inside it.
                QVERIFY(t::click(t::findByName(control, "switchRowSwitch")));
            } else {
                auto* text = static_cast<ui::TextField*>(control);
                t::type(text->lineEdit(), QString()); // focuses it
                // Select all and delete clear what the map put there, so "type:" with nothing
                // after it leaves an empty field, as the two removing rows need.
                t::key(text->lineEdit(), Qt::Key_A, Qt::ControlModifier);
                t::key(text->lineEdit(), Qt::Key_Backspace);
                t::type(text->lineEdit(), step.mid(5));
            }
        }
        // Waits for late reports, then settles and compares again, so that one report too many
        // fails as well. With 0 expected the wait ends at once and the settle does the work.
        QVERIFY(t::waitUntil([&] { return changed == changes; }));
        t::settle();
        QCOMPARE(changed, changes);
        QCOMPARE(values, after);
        // The switch itself must agree with the map, not just the stored value. The key is fixed
        // because is_halal is the one switch among the rows.
        if (action.startsWith("toggle"))
            QCOMPARE(static_cast<SwitchRow*>(control)->value(), after.value("is_halal").toBool());
    }

    // The controls show what the map holds when the form is built.
    void showsTheStoredValues() {
        // One known choice, one value outside the choices, one plain text, and no age_group at
        // all: a field without a value still gets its control.
        QJsonObject values{{"gender", "men"}, {"season", "nope"}, {"material", "Лён"}};
        auto* form = new StoreFieldsForm(storeFields("product", "clothing"), &values);
        Host host(form);
        QCOMPARE(_order(form), (QStringList{"gender", "season", "age_group", "material"}));
        QCOMPARE(static_cast<ui::DropdownField*>(_control(form, "gender"))->currentText(), QString("Мужской"));
        QCOMPARE(static_cast<ui::DropdownField*>(_control(form, "season"))->currentText(), QString("-"));
        QCOMPARE(static_cast<ui::TextField*>(_control(form, "material"))->text(), QString("Лён"));
        // Showing is not choosing: the unknown value stays.
        QCOMPARE(values.value("season"), QJsonValue("nope"));

        QJsonObject pharmacy{{"prescription_required", true}, {"shelf_life_days", 30}};
        auto* other = new StoreFieldsForm(storeFields("product", "pharmacy"), &pharmacy);
        Host second(other);
        QCOMPARE(_order(other), (QStringList{"dosage_form", "prescription_required", "shelf_life_days", "manufacturer"}));
        QVERIFY(static_cast<SwitchRow*>(_control(other, "prescription_required"))->value());
        // A stored JSON number is shown as plain text, 30 as "30".
        QCOMPARE(static_cast<ui::TextField*>(_control(other, "shelf_life_days"))->text(), QString("30"));
    }

    void labelsInTheInterfaceLanguage_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("men");
        QTest::addColumn<QString>("budgetLabel");
        QTest::newRow("ru") << "ru" << "Пол" << "Мужской" << "Обычный бюджет";
        QTest::newRow("uz") << "uz" << "Jinsi" << "Erkaklar" << "Odatiy byudjet";
        QTest::newRow("en") << "en" << "Gender" << "Men" << "Usual Budget";
        // A language without texts of its own in the definitions falls back to English.
        QTest::newRow("es shows English") << "es" << "Gender" << "Men" << "Usual Budget";
    }
    void labelsInTheInterfaceLanguage() {
        QFETCH(QString, lang);
        QFETCH(QString, label);
        QFETCH(QString, men);
        QFETCH(QString, budgetLabel);
        // Set before the form is built, since the labels and choice texts are expected in this
        // language from the start.
        setLanguage(lang);
        QJsonObject values{{"gender", "men"}};
        // Fields of two different entities share one form here: it takes whatever list it is
        // given, and one map holds all the values.
        auto* form = new StoreFieldsForm({_field("product", "clothing", "gender"),
                                          _field("customer", "flowers", "preferred_budget")},
                                         &values);
        Host host(form);
        auto* box = static_cast<ui::DropdownField*>(_control(form, "gender"));
        QCOMPARE(box->label(), label);
        QCOMPARE(box->currentText(), men);
        auto* budget = static_cast<ui::TextField*>(_control(form, "preferred_budget"));
        QCOMPARE(budget->label(), budgetLabel);
        // The expected hint comes from the definition itself, so rewording it there does not break
        // the test.
        const QJsonObject hint = _field("customer", "flowers", "preferred_budget").value("placeholder").toObject();
        // The hint shows once the label floats out of its way.
        QVERIFY(t::click(budget->lineEdit()));
        QVERIFY(t::waitUntil([&] { return !budget->lineEdit()->placeholderText().isEmpty(); }));
        QCOMPARE(budget->lineEdit()->placeholderText(), _l(hint, lang));
        QVERIFY(!budget->lineEdit()->placeholderText().isEmpty());
    }

    // Another record's map gives fresh texts; the same map keeps what is typed as typed.
    void anotherMapGivesFreshTexts() {
        const QList<QJsonObject> fields{_field("product", "confectionery", "weight_g")};
        QJsonObject first, second{{"weight_g", 300}};
        auto* form = new StoreFieldsForm(fields, &first);
        Host host(form);
        auto* text = static_cast<ui::TextField*>(_control(form, "weight_g"));
        // The typed "1,5" and the stored 1.5 differ on purpose: the text shows whether a later
        // setRecord kept the typing or rebuilt the field from the map.
        t::type(text->lineEdit(), "1,5");
        QCOMPARE(first.value("weight_g"), QJsonValue(1.5));

        form->setRecord(fields, &first);
        t::settle();
        // The control is looked up again after each setRecord, so the test does not rely on the
        // old widget still being there.
        QCOMPARE(static_cast<ui::TextField*>(_control(form, "weight_g"))->text(), QString("1,5"));

        form->setRecord(fields, &second);
        t::settle();
        QCOMPARE(static_cast<ui::TextField*>(_control(form, "weight_g"))->text(), QString("300"));

        // The same map overwritten in place with another record's values shows those values.
        second = QJsonObject{{"weight_g", 120}};
        // The pointer is the same as in the last call but the value went from 300 to 120, so
        // comparing pointers alone would leave the old text standing.
        form->setRecord(fields, &second);
        t::settle();
        QCOMPARE(static_cast<ui::TextField*>(_control(form, "weight_g"))->text(), QString("120"));
        // The first map must be left alone once the form has moved on to the second.
        QCOMPARE(first.value("weight_g"), QJsonValue(1.5));
    }

    // Without fields the embedding screen shows no form: it says so and hides itself.
    void noFieldsNoForm() {
        QJsonObject values;
        auto* page = new QWidget;
        auto* col = new QVBoxLayout(page);
        // Variants of this store type have no fields, while those of the clothing type below do,
        // so both cases stand side by side on one page.
        auto* empty = new StoreFieldsForm(storeFields("variant", "confectionery"), &values);
        auto* full = new StoreFieldsForm(storeFields("variant", "clothing"), &values);
        col->addWidget(empty);
        col->addWidget(full);
        Host host(page);
        QVERIFY(!empty->hasFields());
        // Showing a parent shows its children too unless they were hidden explicitly, so this
        // proves that the form hid itself.
        QVERIFY(!empty->isVisible());
        QVERIFY(full->hasFields());
        QVERIFY(full->isVisible());
    }
};

// Q_OBJECT is used in a .cpp file, so the generated .moc has to be included below, after the
// class.
QTEST_MAIN(TestStoreFieldsForm)
#include "tst_storefieldsform.moc"
