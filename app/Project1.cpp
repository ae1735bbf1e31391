// The program body: the level model, the main window, the hidden settings window, the event loop.
#include <QApplication>
#include <QFont>
#include <memory>

#include "model/level_model.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrom"));
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 8));

    auto model = std::make_unique<kestrom::LevelModel>();
    kestrom::TForm1 Form1(*model);
    kestrom::TForm2 Form2;  // never shown

    Form1.showMaximized();
    return QApplication::exec();
}
