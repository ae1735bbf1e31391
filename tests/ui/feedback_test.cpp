// What the window tells the designer: the status bar after each step and under the
// pointer, and the path and the remedy that come with an error.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/ui/editor_fixture.h"
#include "widgets/open_dialog.h"
#include "widgets/status_bar.h"

namespace kestrom {
namespace {

using test::ScratchProject;
using WindowFeedback = test::EditorTest;
using ImportAdvice = test::EditorTest;

// The status bar's text once pending pointer events have arrived.
std::string shownAfterEvents(const StatusBar* bar, const QString& expected)
{
    // A time-out is no failure here: the caller compares the text it finds.
    (void)QTest::qWaitFor([&] { return bar->shownText() == expected; }, 1000);
    return bar->shownText().toStdString();
}

TEST_F(WindowFeedback, EachStepLeavesItsLineAndThePointerShowsCellsAndPoints)
{
    ScratchProject project;
    const QString dir = project.dir();
    auto line = [&] { return form->StatusBar1->SimpleText(); };

    EXPECT_EQ(form->StatusBar1->shownText(), QString());  // nothing said before the first step
    importThroughButton(project.addSampleTileset());
    EXPECT_EQ(line(), QStringLiteral("Загружен Etap0.png: 160 × 96 пикс., папка проекта ") + dir +
                          QStringLiteral(", уровень Etap0. История правок начата заново."));

    typeInto(form->SpinEdit1, QStringLiteral("5"));
    typeInto(form->SpinEdit2, QStringLiteral("3"));
    click(form->BitBtn1);
    EXPECT_EQ(line(), QStringLiteral("Фрагментов: 15, размер 32 × 32 пикс."));

    showPage(1);
    typeInto(form->SpinEdit3, QStringLiteral("480"));
    typeInto(form->SpinEdit4, QStringLiteral("288"));
    click(form->BitBtn3);
    EXPECT_EQ(line(), QStringLiteral("Поле: 15 × 9 клеток, 480 × 288 пикс."));
    // The sentence of advice follows the abbreviation's own full stop.
    typeInto(form->SpinEdit3, QStringLiteral("15"));
    typeInto(form->SpinEdit4, QStringLiteral("9"));
    click(form->BitBtn3);
    EXPECT_EQ(line(), QStringLiteral("Поле: 1 × 1 клетка, 32 × 32 пикс. Размеры поля задаются в пикселях, а 15 × 9 "
                                     "меньше фрагмента 32 × 32: для поля 15 × 9 клеток введите 480 × 288"));
    typeInto(form->SpinEdit3, QStringLiteral("480"));
    typeInto(form->SpinEdit4, QStringLiteral("288"));
    click(form->BitBtn3);

    QTest::mouseClick(form->DrawGrid3, Qt::LeftButton, {}, cellPoint(form->DrawGrid3, 0, 6));  // tile 7
    // The hint names what each mouse button does on the field.
    const std::string buttons =
        ". Левая кнопка кладёт или убирает, правая рисует (с Shift стирает), средняя берёт фрагмент клетки";
    QTest::mouseMove(form->DrawGrid2, cellPoint(form->DrawGrid2, 2, 1));
    EXPECT_EQ(shownAfterEvents(form->StatusBar1, QString::fromStdString("Клетка 2, 1: пусто" + buttons)),
              "Клетка 2, 1: пусто" + buttons);
    // The click says what it did, and the hint under the pointer is true at once, before any move.
    QTest::mouseClick(form->DrawGrid2, Qt::LeftButton, {}, cellPoint(form->DrawGrid2, 2, 1));
    EXPECT_EQ(form->StatusBar1->shownText(), QStringLiteral("Клетка 2, 1: положен фрагмент 7"));
    EXPECT_EQ(form->StatusBar1->pointerHint().toStdString(), "Клетка 2, 1: фрагмент 7" + buttons);
    struct Hover { int col, row; std::string shown; };
    for (const Hover& h : {Hover{14, 8, "Клетка 14, 8: пусто" + buttons}, Hover{2, 1, "Клетка 2, 1: фрагмент 7" + buttons}}) {
        QTest::mouseMove(form->DrawGrid2, cellPoint(form->DrawGrid2, h.col, h.row));
        EXPECT_EQ(shownAfterEvents(form->StatusBar1, QString::fromStdString(h.shown)), h.shown);
    }
    QTest::mouseMove(form->DrawGrid2, cellPoint(form->DrawGrid2, 0, 0) + QPoint(0, 16));  // a grid line
    EXPECT_EQ(shownAfterEvents(form->StatusBar1, line()), line().toStdString());
    EXPECT_EQ(line(), QStringLiteral("Клетка 2, 1: положен фрагмент 7"));  // the hint did not replace it
    click(form->BitBtn2);
    EXPECT_EQ(line(), QStringLiteral("Поле очищено: убран 1 фрагмент"));
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(line(), QStringLiteral("Отменено: очистка поля"));

    showPage(2);
    QTest::mouseMove(form->Image3, QPoint(120, 45));
    EXPECT_EQ(shownAfterEvents(form->StatusBar1, QStringLiteral("Точка 120, 45")), "Точка 120, 45");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form->Image3, &leave);
    EXPECT_EQ(form->StatusBar1->shownText(), line());

    showPage(3);
    click(form->BitBtn6);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    // The entrance was never set: the count of what was found ends the line.
    EXPECT_EQ(line(), QStringLiteral("Записаны src/Etap0.java и src/Ogetap0.java в папке проекта ") + dir +
                          QStringLiteral(". Замечаний к уровню: 1"));
    EXPECT_TRUE(QFile::exists(project.src(QStringLiteral("Etap0.java"))));
    EXPECT_TRUE(QFile::exists(project.src(QStringLiteral("Ogetap0.java"))));
}

TEST_F(WindowFeedback, AnErrorKeepsItsTextAndAddsThePathAndWhatToDo)
{
    struct Case {
        const char* what;
        const char* removedFolder;  // from the scratch project
        bool notAPng;
        const char* pngFolder;  // where the tileset lies instead of res/
        bool generate;
        QString message;      // with %1 for the project folder
        QString informative;  // likewise
    };
    const Case cases[] = {
        {"no src folder", "src", false, nullptr, true, QStringLiteral("Invalid filename."),
         QStringLiteral("Нет папки %1src/.\nСоздайте папку src в папке проекта и снова нажмите «сгенерировать код».")},
        {"no bmp folder", "bmp", false, nullptr, false,
         QStringLiteral("Cannot create file \"%1bmp/qwer.bmp\". No such file or directory."),
         QStringLiteral("Нет папки %1bmp/ или в неё нельзя писать.\nСоздайте папку bmp в папке проекта %1 и "
                        "загрузите фрагменты снова.")},
        {"not a PNG", nullptr, true, nullptr, false, QString(),
         QStringLiteral("Файл %1res/notes.png.\nВыберите картинку PNG в папке res проекта.")},
        // Why its grandparent became the project is said, with the folder that would be one.
        {"a PNG outside res", nullptr, false, "art/deep", false,
         QStringLiteral("Cannot create file \"%1art/bmp/qwer.bmp\". No such file or directory."),
         QStringLiteral("Нет папки %1art/bmp/ или в неё нельзя писать.\nСоздайте папку bmp в папке проекта %1art/ и "
                        "загрузите фрагменты снова.\nПапка проекта — родитель папки с картинкой: картинка "
                        "ожидается в папке res проекта, а Etap0.png лежит в %1art/deep/, поэтому папкой проекта "
                        "стала %1art/. Если проект — другая папка, положите картинку в её папку res.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchProject project;
        if (c.removedFolder) {
            ASSERT_TRUE(QDir(project.dir()).rmdir(QString::fromLatin1(c.removedFolder)));
        }
        QString png = project.addSampleTileset();
        if (c.pngFolder) {
            const QString folder = project.dir() + QString::fromLatin1(c.pngFolder);
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString moved = folder + QStringLiteral("/Etap0.png");
            ASSERT_TRUE(QFile::rename(png, moved));
            png = moved;
        }
        if (c.notAPng) {
            png = project.res(QStringLiteral("notes.png"));
            QFile f(png);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a picture\n");
        }
        reported.clear();
        informed.clear();
        importThroughButton(png);
        if (c.generate) {
            ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
            click(form->BitBtn6);
        }
        ASSERT_EQ(reported.size(), 1);
        auto inProject = [&](QString text) { return text.replace(QStringLiteral("%1"), project.dir()).toStdString(); };
        if (!c.message.isEmpty()) {
            EXPECT_EQ(reported.front().toStdString(), inProject(c.message));
        }
        EXPECT_EQ(informed.front().toStdString(), inProject(c.informative));
        // The status line gives the advice's first line, in the designer's words; the box keeps both.
        EXPECT_EQ(form->StatusBar1->SimpleText(), QStringLiteral("Ошибка: ") + informed.front().section(QLatin1Char('\n'), 0, 0));
    }
}

/// Mounts a small file system of its own over folder, filled to the last block,
/// for this test program's thread; false where the machine allows no private mounts.
bool fillWithAFullDisk(const QString& folder)
{
    const QByteArray path = folder.toLocal8Bit();
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", path.constData(), "tmpfs", 0, "size=16k") != 0)
        return false;
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    return true;
}

// The import's first line stays as it was; the advice below it names the cause.
TEST_F(ImportAdvice, NamesWhatIsNoRegularFile)
{
    ScratchProject project;
    const QString fifo = project.res(QStringLiteral("fifo.png"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
    const struct {
        const char* what;
        QString chosen;
        QString message;
        QString informative;
    } cases[] = {
        {"a FIFO", fifo, "Cannot open file \"" + fifo + "\". Permission denied.",
         fifo + QStringLiteral(" — не обычный файл, а канал или устройство: картинку из него не прочитать.\n"
                               "Выберите картинку PNG в папке res проекта.")},
        {"a device", QStringLiteral("/dev/zero"), QStringLiteral("Cannot open file \"/dev/zero\". Permission denied."),
         QStringLiteral("/dev/zero — не обычный файл, а канал или устройство: картинку из него не прочитать.\n"
                        "Выберите картинку PNG в папке res проекта.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reported.clear();
        informed.clear();
        ::alarm(60);  // a read that waits for a writer ends the program instead of the run
        importThroughButton(c.chosen);
        ::alarm(0);
        ASSERT_EQ(reported.size(), 1);
        EXPECT_EQ(reported.front(), c.message);
        EXPECT_EQ(informed.front(), c.informative);
    }
}

TEST_F(ImportAdvice, NamesAFullDisk)
{
    ScratchProject project;
    const QString png = project.addSampleTileset();
    const QString bmp = project.bmp();
    if (!fillWithAFullDisk(project.dir() + QStringLiteral("bmp")))
        GTEST_SKIP() << "no private mount namespace for this program here, so no small full disk of its own";
    importThroughButton(png);
    ::umount2((project.dir() + QStringLiteral("bmp")).toLocal8Bit().constData(), MNT_DETACH);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported.front(), "Cannot create file \"" + bmp + "\". No space left on device.");
    EXPECT_EQ(informed.front(), "На диске нет места для " + bmp +
                                    QStringLiteral(": файл не записан, прежний остался как был.\n"
                                                   "Освободите место на диске и загрузите фрагменты снова."));
}

TEST_F(WindowFeedback, WithoutProject1ResHereTheDialogStartsInTheInstalledSampleElseAtHome)
{
    QTemporaryDir elsewhere;  // a working folder without project1/res
    const QString here = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    ScratchProject sample;
    const QString sampleRes = QDir(sample.dir() + QStringLiteral("res")).absolutePath();
    struct Case { QStringList fallbacks; QString start; };
    const Case cases[] = {
        {{sampleRes}, sampleRes},
        {{sample.dir() + QStringLiteral("gone/res")}, QDir::homePath()},
    };
    for (const Case& c : cases) {
        OpenDialog::setFallbackFolders(c.fallbacks);
        QString start;
        OpenDialog::setRunner([&](const OpenDialog& d) -> std::optional<QString> {
            start = d.startFolder();
            EXPECT_EQ(d.InitialDir, QStringLiteral("project1/res/"));  // the window asks for the usual folder
            return std::nullopt;
        });
        click(form->BitBtn4);
        EXPECT_EQ(start, c.start);
    }
    OpenDialog::setFallbackFolders({});
    QDir::setCurrent(here);
    EXPECT_TRUE(reported.isEmpty());  // a cancelled dialog says nothing
}

} // namespace
} // namespace kestrom
