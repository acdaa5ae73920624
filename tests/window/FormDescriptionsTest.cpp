// Unit1's two descriptions, the Qt Designer form and the Win32 table, must
// describe the same form: its class, caption, size and font, and each
// control's kind, place, size, caption, style and stop of the Tab key, in
// the same order. LiveFormTest holds what each layer makes of its own
// description, on Linux and under wine.

#include "window/win32/FormDescription.h"

#include <QFile>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <QXmlStreamReader>

#include <string_view>

// Parses the Designer form into a plain UiForm once, before the tests run, then compares that copy
// with the table Unit1Form. ReadUiForm walks the top-level elements and hands the form's widget to
// ReadProperties, which calls itself for the controls and the small readers for rectangles, sizes
// and palettes. They all share one forward-only QXmlStreamReader, so each must return on the end
// tag of the element it was given, or its caller's loop loses its level. The tests only read the
// parsed form, so none depends on another having run.
extern const morvane::FormDescription Unit1Form;

namespace {

// A property the file leaves out keeps its default here: no wordWrap entry means unwrapped, and no
// text compares equal to an empty caption.
struct UiControl {
    QString className;
    QString name;
    QRect geometry;
    QString text;
    bool wordWrap = false;
    // Blue text, underlined, with the pointing hand.
    bool blue = false;
    bool underline = false;
    bool handCursor = false;
};

struct UiForm {
    QString className;
    QString caption;
    QRect geometry;
    QSize minimumSize;
    QSize maximumSize;
    QString fontFamily;
    int fontPoints = 0;
    std::vector<UiControl> controls;
    // Control names from the file's separate tab stop list, in its order, which need not be the
    // order of controls.
    QStringList tabStops;
};

// A view need not end in a zero byte, so its length is passed along.
QString FromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int ReadInt(QXmlStreamReader& xml)
{
    return xml.readElementText().toInt();
}

QRect ReadRect(QXmlStreamReader& xml)
{
    // moveLeft and moveTop shift the rectangle and keep its size, where setLeft and setTop would
    // change it, so the four values may come in any order.
    QRect rect;
    while (xml.readNextStartElement()) {
        const int value = ReadInt(xml);
        // Reading the text leaves the reader on the end tag, which bears the same name as the
        // start tag, so the name can still be tested after the value.
        if (xml.name() == u"x")
            rect.moveLeft(value);
        else if (xml.name() == u"y")
            rect.moveTop(value);
        else if (xml.name() == u"width")
            rect.setWidth(value);
        else if (xml.name() == u"height")
            rect.setHeight(value);
    }
    return rect;
}

QSize ReadSize(QXmlStreamReader& xml)
{
    // Starts as -1 by -1, so a size missing from the file cannot match a real one.
    QSize size;
    while (xml.readNextStartElement()) {
        const int value = ReadInt(xml);
        if (xml.name() == u"width")
            size.setWidth(value);
        else if (xml.name() == u"height")
            size.setHeight(value);
    }
    return size;
}

// The palette is blue when every colour it sets is pure blue.
bool ReadBluePalette(QXmlStreamReader& xml)
{
    bool blue = false;
    bool other = false;
    // Counts open elements, starting with the palette itself, because colours lie at some depth
    // below it. It reaches 0 on the palette's own end tag; atEnd also stops the loop on malformed
    // XML.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == u"color") {
                int red = 0, green = 0, blueValue = 0;
                while (xml.readNextStartElement()) {
                    const int value = ReadInt(xml);
                    if (xml.name() == u"red")
                        red = value;
                    else if (xml.name() == u"green")
                        green = value;
                    else if (xml.name() == u"blue")
                        blueValue = value;
                }
                // The inner loop has already consumed the colour's end tag, so its level is taken
                // off here. Otherwise the count would stay one too high and the loop would run on
                // past the palette.
                --depth;
                (red == 0 && green == 0 && blueValue == 255 ? blue : other) = true;
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    // A palette that sets no colour gives false, and so does one with 0, 0, 255 next to 0, 0, 0.
    return blue && !other;
}

// Reads the properties of the widget whose start tag was just read, the
// children of the form as controls.
void ReadProperties(QXmlStreamReader& xml, UiForm& form, UiControl* control)
{
    while (xml.readNextStartElement()) {
        // Only the call for the form itself, with a null control, collects widgets; one nested
        // inside a control is skipped. The inner call returns on the child's end tag, so nothing
        // is left to skip.
        if (xml.name() == u"widget" && control == nullptr) {
            UiControl child;
            child.className = xml.attributes().value("class").toString();
            child.name = xml.attributes().value("name").toString();
            ReadProperties(xml, form, &child);
            form.controls.push_back(child);
            continue;
        }
        if (xml.name() != u"property") {
            xml.skipCurrentElement();
            continue;
        }
        const QString property = xml.attributes().value("name").toString();
        // An empty property has no value element, and the reader is then already on the property's
        // end tag.
        if (!xml.readNextStartElement())
            continue;
        if (property == u"geometry") {
            (control != nullptr ? control->geometry : form.geometry) = ReadRect(xml);
        } else if (property == u"minimumSize" && control == nullptr) {
            form.minimumSize = ReadSize(xml);
        } else if (property == u"maximumSize" && control == nullptr) {
            form.maximumSize = ReadSize(xml);
        } else if (property == u"text" && control != nullptr) {
            control->text = xml.readElementText();
        } else if (property == u"windowTitle" && control == nullptr) {
            form.caption = xml.readElementText();
        } else if (property == u"wordWrap" && control != nullptr) {
            control->wordWrap = xml.readElementText() == u"true";
        } else if (property == u"cursor" && control != nullptr) {
            control->handCursor = xml.readElementText() == u"PointingHandCursor";
        } else if (property == u"palette" && control != nullptr) {
            control->blue = ReadBluePalette(xml);
        } else if (property == u"font") {
            while (xml.readNextStartElement()) {
                const QString value = xml.readElementText();
                if (xml.name() == u"family" && control == nullptr)
                    form.fontFamily = value;
                else if (xml.name() == u"pointsize" && control == nullptr)
                    form.fontPoints = value.toInt();
                else if (xml.name() == u"underline" && control != nullptr)
                    control->underline = value == u"true";
            }
        } else {
            xml.skipCurrentElement();
        }
        // The branches above stop on the end tag of the value element; this moves on to the end
        // tag of the property around it.
        xml.skipCurrentElement();
    }
}

UiForm ReadUiForm(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot open %s", qPrintable(path));
    QXmlStreamReader xml(&file);
    UiForm form;
    xml.readNextStartElement(); // <ui>
    while (xml.readNextStartElement()) {
        // The form's class is the text of this element; the class attribute of the outer widget is
        // not read.
        if (xml.name() == u"class") {
            form.className = xml.readElementText();
        } else if (xml.name() == u"widget") {
            ReadProperties(xml, form, nullptr);
        } else if (xml.name() == u"tabstops") {
            while (xml.readNextStartElement())
                form.tabStops << xml.readElementText();
        } else {
            xml.skipCurrentElement();
        }
    }
    // A parse error also ends the loops above, so without this check a broken file would pass as a
    // form with few controls.
    if (xml.hasError())
        qFatal("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
    return form;
}

QString KindClass(morvane::ControlKind kind)
{
    switch (kind) {
    case morvane::ControlKind::Label:
        return QStringLiteral("QLabel");
    case morvane::ControlKind::Button:
        return QStringLiteral("QPushButton");
    case morvane::ControlKind::Bevel:
        break;
    }
    return QStringLiteral("QFrame");
}

} // namespace

class FormDescriptionsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test function.
    void initTestCase() { ui_ = ReadUiForm(QStringLiteral(MORVANE_UNIT1_UI)); }

    void formsAgree();
    void sameControlsInTheSameOrder();
    void controlsAgree_data();
    void controlsAgree();
    void tabStopsAgree();

private:
    UiForm ui_;
};

void FormDescriptionsTest::formsAgree()
{
    const morvane::FormDescription& table = Unit1Form;
    QCOMPARE(FromView(table.className), ui_.className);
    QCOMPARE(FromView(table.caption), ui_.caption);
    const QSize client(table.clientWidth, table.clientHeight);
    QCOMPARE(client, ui_.geometry.size());
    // Fixed in size on both.
    QCOMPARE(ui_.minimumSize, client);
    QCOMPARE(ui_.maximumSize, client);
    QCOMPARE(FromView(table.fontName), ui_.fontFamily);
    QCOMPARE(table.fontPoints, ui_.fontPoints);
}

void FormDescriptionsTest::sameControlsInTheSameOrder()
{
    QStringList tableNames, uiNames;
    for (const morvane::ControlDescription& control : Unit1Form.controls)
        tableNames << FromView(control.name);
    for (const UiControl& control : ui_.controls)
        uiNames << control.name;
    // Comparing whole lists catches a missing, extra or reordered control, which the lookup by
    // name in controlsAgree would not.
    QCOMPARE(tableNames, uiNames);
}

void FormDescriptionsTest::controlsAgree_data()
{
    QTest::addColumn<int>("index");
    // One row per table control, named after it, so a failure shows which control differs. The
    // string supplies the terminator that newRow needs.
    for (std::size_t i = 0; i < Unit1Form.controls.size(); ++i)
        QTest::newRow(std::string(Unit1Form.controls[i].name).c_str()) << static_cast<int>(i);
}

void FormDescriptionsTest::controlsAgree()
{
    QFETCH(int, index);
    const morvane::ControlDescription& table = Unit1Form.controls[static_cast<std::size_t>(index)];
    const auto found = std::find_if(ui_.controls.begin(), ui_.controls.end(), [&](const UiControl& control) {
        return control.name == FromView(table.name);
    });
    QVERIFY(found != ui_.controls.end());
    const UiControl& ui = *found;

    QCOMPARE(KindClass(table.kind), ui.className);
    QCOMPARE(QRect(table.left, table.top, table.width, table.height), ui.geometry);
    QCOMPARE(FromView(table.caption), ui.text);
    QCOMPARE(table.wordWrap, ui.wordWrap);
    // The table's single link flag stands for all three looks, so a blue, underlined label without
    // the hand cursor fails.
    QCOMPARE(table.link, ui.blue);
    QCOMPARE(table.link, ui.underline);
    QCOMPARE(table.link, ui.handCursor);
}

void FormDescriptionsTest::tabStopsAgree()
{
    QStringList tableStops;
    for (const morvane::ControlDescription& control : Unit1Form.controls)
        if (control.tabStop)
            tableStops << FromView(control.name);
    // The table has no tab list of its own: its tab order is the order of its controls that have
    // tabStop set.
    QCOMPARE(tableStops, ui_.tabStops);
}

// No application object is needed, since the test creates no widgets.
QTEST_APPLESS_MAIN(FormDescriptionsTest)

#include "FormDescriptionsTest.moc"
