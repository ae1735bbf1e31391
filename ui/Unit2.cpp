// The settings window's controls.
#include "ui/Unit2.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

#include "widgets/number_box.h"

namespace kestrom {

TForm2::TForm2(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("настройка артеф"));
    setFont(QFont(QStringLiteral("Sans Serif"), 8));
    setGeometry(169, 100, 522, 357);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(0, 0, 513, 329);
    // Six empty pages are made with the tab captions "1" to "6". Only the first one gets controls
    // below.
    QWidget* pages[6];
    for (int i = 0; i < 6; ++i) {
        pages[i] = new QWidget;
        pages[i]->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        PageControl1->addTab(pages[i], QString::number(i + 1));
    }
    // The index is zero-based, so the third page ("3") is the one shown first.
    PageControl1->setCurrentIndex(2);

    GroupBox1 = new QGroupBox(QStringLiteral("тип группы"), pages[0]);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(0, 0, 73, 89);
    // Each row holds the field to fill, its object name, caption, top and width. The loop places
    // every button in GroupBox1 at x 8 with height 17, so the tops 16, 32 and 48 stack them 16
    // pixels apart.
    const struct { QRadioButton** button; const char* name; const char* caption; int top, width; } radios[] = {
        {&RadioButton1, "RadioButton1", "кл", 16, 41},
        {&RadioButton2, "RadioButton2", "ж", 32, 49},
        {&RadioButton3, "RadioButton3", "ор", 48, 41},
    };
    for (const auto& r : radios) {
        *r.button = new QRadioButton(QString::fromUtf8(r.caption), GroupBox1);
        (*r.button)->setObjectName(QString::fromLatin1(r.name));
        (*r.button)->setGeometry(8, r.top, r.width, 17);
    }
    Label1 = new QLabel(QStringLiteral("величина"), pages[0]);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(16, 96);
    // Only a position was given, so the label is sized to fit its text.
    Label1->adjustSize();
    SpinEdit1 = new NumberBox(pages[0]);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setGeometry(16, 112, 57, 22);
    // The box accepts 1 to 40 and starts at the lowest value.
    SpinEdit1->setRange(1, 40);
    SpinEdit1->setValue(1);
}

} // namespace kestrom
