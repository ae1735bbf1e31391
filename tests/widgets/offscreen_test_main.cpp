// The main of the Qt test programs: one QApplication on a fixed offscreen screen.
#include <QApplication>
#include <QFont>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Run directly or by ctest, the tests see a 1024 x 768 screen unless the
    // environment names a platform of its own (the larger-screen layout test does).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KESTROM_DEFAULT_SCREEN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrom"));
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 8));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
