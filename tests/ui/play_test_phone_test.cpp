// The phone in the play-test: its screen framed around the hero, the profile and band keys, and the findings judged against the phone chosen.
#include <QApplication>
#include <QListWidget>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "codegen/phone_profile.h"
#include "model/collision_bands.h"
#include "model/screen_picture.h"
#include "tests/support/level_print.h"
#include "tests/ui/editor_fixture.h"
#include "ui/band_overlay.h"
#include "ui/play_test.h"
#include "widgets/image.h"
#include "widgets/number_box.h"
#include "widgets/speed_button.h"
#include "widgets/status_bar.h"

namespace kestrom {
namespace {

const QRgb HeroPink = qRgb(235, 40, 160);

/// 160 x 96, 5 x 3 tiles of 32, no two pixels alike: a frame a pixel off shows.
QImage distinctTileset()
{
    QImage picture(160, 96, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x, y, (x * 7 + y * 13) % 256));
    return picture;
}

/// The markup picture as the play-test must show it, painted from scratch: outside
/// the phone's screen (the layer at canvas/2 - hero) each channel halved, inside it
/// beyond the field white, a line of the hero's colour just outside it, the hero's box.
QImage framedPicture(const QImage& picture, QSize canvas, QPoint hero, QSize field)
{
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    const int left = hero.x() - canvas.width() / 2, top = hero.y() - canvas.height() / 2;
    const int right = left + canvas.width(), bottom = top + canvas.height();
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = out.pixel(x, y);
            if (x < left || x >= right || y < top || y >= bottom)
                out.setPixel(x, y, qRgb(qRed(p) / 2, qGreen(p) / 2, qBlue(p) / 2));
            else if (x >= field.width() || y >= field.height())
                out.setPixel(x, y, qRgb(255, 255, 255));
            const bool acrossLine = y >= top - 1 && y <= bottom && (x == left - 1 || x == right);
            const bool alongLine = x >= left - 1 && x <= right && (y == top - 1 || y == bottom);
            if (acrossLine || alongLine)
                out.setPixel(x, y, HeroPink);
        }
    }
    for (int y = hero.y(); y < hero.y() + 33; ++y)
        for (int x = hero.x(); x < hero.x() + 9; ++x)
            if (out.valid(x, y))
                out.setPixel(x, y, HeroPink);
    return out;
}

/// "" when both show the same colours, else where they first differ.
std::string firstDifference(const QImage& shown, const QImage& expected)
{
    if (shown.size() != expected.size())
        return "sizes differ";
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if ((shown.pixel(x, y) & 0xFFFFFFu) != (expected.pixel(x, y) & 0xFFFFFFu))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                       QColor(shown.pixel(x, y)).name().toStdString() + " shown, " +
                       QColor(expected.pixel(x, y)).name().toStdString() + " painted";
    return "";
}

/// A field of 20 x 10 tiles of 32 (640 x 320 pixels), every cell laid, on the markup page.
class PhoneInThePlayTest : public test::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        importAndSplit(project.addPng(QStringLiteral("t.png"), tileset), 5, 3);
        showPage(1);
        typeInto(form->SpinEdit3, QStringLiteral("640"));
        typeInto(form->SpinEdit4, QStringLiteral("320"));
        click(form->BitBtn3);
        ASSERT_EQ(model->fieldColumns, 20);
        ASSERT_EQ(model->fieldRows, 10);
        // Every cell laid and the marks off the picture: inside the field the picture is
        // then tile for tile what the phone shows.
        setLevel([](LevelData& level) {
            for (int c = 0; c < 20; ++c)
                for (int r = 0; r < 10; ++r)
                    level.fieldMap[c][r] = 1 + (c + 3 * r) % 15;
            level.exitZone = {-300, -300, -300, -300};
        });
        showPage(2);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    /// Each press painted before the next, as on a screen the keys come slower than the repaints.
    void key(Qt::Key k, int times = 1, Qt::KeyboardModifiers modifiers = {})
    {
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), k, modifiers);
            QApplication::processEvents();
        }
    }
    /// Starts the play-test at an entrance 256 pixels right of and below at, well off
    /// any phone's screen there, and walks the hero to at with steps of 32.
    void walkTo(QPoint at)
    {
        setLevel([at](LevelData& level) { level.entrance = {at.x() + 256, at.y() + 256, 0, 0}; });
        key(Qt::Key_P);
        ASSERT_TRUE(play().running());
        key(Qt::Key_Plus, 29);
        ASSERT_EQ(play().step(), 32);
        key(Qt::Key_Left, 8);
        key(Qt::Key_Up, 8);
        ASSERT_EQ(play().hero(), at);
    }
    /// Presses T until the status line names the phone.
    void choosePhone(const std::string& name)
    {
        for (size_t i = 0; i < phoneProfiles().size() && play().phone().name != name; ++i)
            key(Qt::Key_T);
        ASSERT_EQ(play().phone().name, name);
    }
    QImage shown() const { return form->Image3->grab().toImage(); }
    /// What the window's backing store holds for the picture: the repaints as they
    /// came, not a paint of the whole picture afresh as grab() makes.
    QImage onScreen() const
    {
        QApplication::processEvents();
        const QPoint at = form->Image3->mapTo(form.get(), QPoint(0, 0));
        return form->screen()
            ->grabWindow(form->winId(), at.x(), at.y(), form->Image3->width(), form->Image3->height())
            .toImage();
    }
    QString line() const { return form->StatusBar1->SimpleText(); }
    PlayTest& play() { return form->playTest(); }

    test::ScratchProject project;
    QImage tileset = distinctTileset();
};

struct FrameCase {
    const char* name;
    const char* phone;
    QPoint hero;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class ScreenFrame : public PhoneInThePlayTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(ScreenFrame, ShowsWhatThePhoneShowsAroundTheHeroAndDimsTheRest)
{
    const FrameCase& c = GetParam();
    walkTo(c.hero);
    choosePhone(c.phone);
    const QImage picture = form->Image3->picture();
    const PhoneProfile& phone = play().phone();
    const QSize canvas(phone.canvasWidth, phone.canvasHeight);
    const QImage expected = framedPicture(picture, canvas, c.hero, QSize(640, 320));
    EXPECT_EQ(firstDifference(shown(), expected), "");
    // The walk and the phones repainted only what changed; the screen holds the same.
    EXPECT_EQ(firstDifference(onScreen(), expected), "");

    // Inside the frame, but for the hero, what the phone's own picture holds.
    const PixelImage phoneScreen =
        phoneScreenPicture(*model, test::pixelsOf(tileset), canvas.width(), canvas.height(), c.hero.x(), c.hero.y());
    const QImage now = shown();
    const QPoint origin(c.hero.x() - canvas.width() / 2, c.hero.y() - canvas.height() / 2);
    const QRect hero(c.hero, QSize(9, 33));
    int compared = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const QPoint p = origin + QPoint(x, y);
            if (!now.valid(p) || hero.contains(p))
                continue;
            ASSERT_EQ(now.pixel(p) & 0xFFFFFFu, phoneScreen.pixel(x, y) & 0xFFFFFFu) << "screen pixel " << x << ", " << y;
            ++compared;
        }
    EXPECT_GT(compared, canvas.width() * canvas.height() / 5);
    EXPECT_TRUE(line().endsWith(QStringLiteral("; экран ") + QString::fromStdString(phone.name))) << line().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Phones, ScreenFrame,
    ::testing::Values(FrameCase{"DefaultAtTheTopLeftCorner", "176x208", {0, 0}},
                      FrameCase{"DefaultInTheMiddle", "176x208", {320, 160}},
                      FrameCase{"DefaultAtTheBottomRightCorner", "176x208", {639, 319}},
                      FrameCase{"LargestAtTheTopLeftCorner", "240x320", {0, 0}},
                      FrameCase{"LargestInTheMiddle", "240x320", {320, 160}},
                      // Wider than high: the frame's sides swap.
                      FrameCase{"LandscapeInTheMiddle", "208x176", {320, 160}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A split after the sizing leaves the picture larger than the field: the phone shows white there.
TEST_F(PhoneInThePlayTest, BeyondTheFieldsEdgeTheScreenIsTheEmptyWhite)
{
    showPage(0);
    typeInto(form->SpinEdit1, QStringLiteral("10"));
    typeInto(form->SpinEdit2, QStringLiteral("6"));
    click(form->BitBtn1);
    ASSERT_EQ(model->tileWidth, 16);
    showPage(2);
    const QPoint corner(319, 159);
    walkTo(corner);
    const QImage picture = form->Image3->picture();
    ASSERT_EQ(picture.size(), QSize(640, 320));  // the field is 320 x 160 now
    const QImage expected = framedPicture(picture, QSize(176, 208), corner, QSize(320, 160));
    EXPECT_EQ(firstDifference(shown(), expected), "");
    EXPECT_EQ(shown().pixel(330, 170) & 0xFFFFFFu, EmptyScreenColour & 0xFFFFFFu);
    EXPECT_NE(picture.pixel(330, 170) & 0xFFFFFFu, EmptyScreenColour & 0xFFFFFFu) << "the page's background";

    const PixelImage phoneScreen = phoneScreenPicture(*model, test::pixelsOf(tileset), 176, 208, corner.x(), corner.y());
    const QImage now = shown();
    for (int y = 0; y < 208; ++y)
        for (int x = 0; x < 176; ++x) {
            const QPoint p(corner.x() - 88 + x, corner.y() - 104 + y);
            if (now.valid(p) && !QRect(corner, QSize(9, 33)).contains(p)) {
                ASSERT_EQ(now.pixel(p) & 0xFFFFFFu, phoneScreen.pixel(x, y) & 0xFFFFFFu) << "screen pixel " << x << ", " << y;
            }
        }
}

// Nothing of the play-test goes into the picture: the marks of a drag the redraw would drop stay.
TEST_F(PhoneInThePlayTest, EscapeGivesThePictureBackByteForByte)
{
    setLevel([](LevelData& level) { level.entrance = {300, 150, 0, 0}; });
    click(form->SpeedButton1);
    QTest::mousePress(form->Image3, Qt::LeftButton, {}, {40, 200});
    QTest::mouseRelease(form->Image3, Qt::LeftButton, {}, {120, 260});
    ASSERT_EQ(model->obstacleCount, 1);
    const QImage before = form->Image3->picture();
    const QByteArray bytes(reinterpret_cast<const char*>(before.constBits()), before.sizeInBytes());
    const QImage screenBefore = onScreen();
    const test::LevelPrint level = test::levelPrint(*model);
    const size_t steps = document->history().size();

    key(Qt::Key_P);
    key(Qt::Key_Right, 4);
    key(Qt::Key_T);
    key(Qt::Key_B, 2);
    key(Qt::Key_R);
    key(Qt::Key_Down, 3);
    ASSERT_NE(firstDifference(onScreen(), screenBefore), "");
    key(Qt::Key_Escape);
    ASSERT_FALSE(play().running());

    const QImage after = form->Image3->picture();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(after.constBits()), after.sizeInBytes()), bytes);
    EXPECT_EQ(firstDifference(shown(), before), "");
    EXPECT_EQ(firstDifference(onScreen(), screenBefore), "");
    EXPECT_EQ(test::levelPrint(*model), level);
    EXPECT_EQ(document->history().size(), steps);
    // A redraw at the end would not do: it drops the press marker and puts the entrance back on top.
    form->pereris();
    EXPECT_NE(firstDifference(form->Image3->picture(), before), "");
}

TEST_F(PhoneInThePlayTest, TCyclesThePhonesOfTheTableAndShiftTGoesBack)
{
    setLevel([](LevelData& level) { level.entrance = {300, 150, 0, 0}; });
    key(Qt::Key_T);  // before the play-test the key does nothing
    EXPECT_EQ(play().phone(), defaultPhoneProfile());
    key(Qt::Key_P);
    const std::string head = "Проба: 300, 150; шаг 3; влево да, вправо да, вверх да, вниз да; экран ";
    EXPECT_EQ(line().toStdString(), head + "176x208");
    std::vector<std::string> seen;
    for (size_t i = 0; i < phoneProfiles().size(); ++i) {
        key(Qt::Key_T);
        seen.push_back(play().phone().name);
        EXPECT_EQ(line().toStdString(), head + seen.back());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"208x176", "240x320", "128x128", "128x160", "176x208"}));
    key(Qt::Key_T, 1, Qt::ShiftModifier);
    EXPECT_EQ(play().phone().name, "128x160");
    // Ctrl+T is no key of the play-test's.
    key(Qt::Key_T, 1, Qt::ControlModifier);
    EXPECT_EQ(play().phone().name, "128x160");
    // The phone stays chosen after the play-test: the findings judge against it.
    key(Qt::Key_Escape);
    EXPECT_EQ(play().phone().name, "128x160");
}

/// One obstacle below the hero; its bands lie within the screen.
class CollisionBandsShown : public PhoneInThePlayTest {
protected:
    void SetUp() override
    {
        PhoneInThePlayTest::SetUp();
        setLevel([](LevelData& level) {
            level.obstacles[1] = obstacle;
            level.obstacleCount = 1;
            level.entrance = {225, 60, 0, 0};
        });
        bands = collisionBands(obstacle);
        key(Qt::Key_P);
    }
    QRgb bandEdge(Move move) const { return bandColour(move).rgb() & 0xFFFFFFu; }
    QRgb at(const QImage& image, int64_t x, int64_t y) const { return image.pixel(int(x), int(y)) & 0xFFFFFFu; }

    static constexpr TRect obstacle{200, 150, 260, 200};
    CollisionBands bands;
};

TEST_F(CollisionBandsShown, BCyclesTheLastMovesBandsAllFourAndNone)
{
    const QImage plain = shown();
    const FieldArea down = bandOf(bands, Move::Down);
    const FieldArea left = bandOf(bands, Move::Left);
    const FieldArea right = bandOf(bands, Move::Right);
    const FieldArea up = bandOf(bands, Move::Up);
    ASSERT_EQ(down, (FieldArea{192, 118, 260, 164}));  // as prov compares: 33 pixels above the obstacle

    // Down before the first move.
    key(Qt::Key_B);
    EXPECT_EQ(play().bandsShown(), BandsShown::LastMove);
    EXPECT_TRUE(line().endsWith(QStringLiteral("; экран 176x208; полосы: точки героя, откуда преграда не пустит вниз")))
        << line().toStdString();
    QImage image = shown();
    EXPECT_EQ(at(image, down.left, down.top), bandEdge(Move::Down));
    EXPECT_EQ(at(image, down.right - 1, down.bottom - 1), bandEdge(Move::Down));
    EXPECT_EQ(at(image, down.left - 1, 140), at(plain, down.left - 1, 140));
    EXPECT_EQ(at(image, 230, down.bottom), at(plain, 230, down.bottom));
    EXPECT_NE(at(image, 230, 140), at(plain, 230, 140)) << "tinted inside";
    EXPECT_NE(at(image, 230, 140), bandEdge(Move::Down)) << "the tiles show through";

    // A refused move counts as the last move too.
    key(Qt::Key_Left);
    EXPECT_TRUE(line().contains(QStringLiteral("; полосы: точки героя, откуда преграда не пустит влево")))
        << line().toStdString();
    image = shown();
    EXPECT_EQ(at(image, left.right - 1, 140), bandEdge(Move::Left));
    EXPECT_EQ(at(image, right.left, 140), at(plain, right.left, 140)) << "only the last move's";

    key(Qt::Key_B);
    EXPECT_EQ(play().bandsShown(), BandsShown::EveryMove);
    EXPECT_TRUE(line().endsWith(QStringLiteral("; полосы: точки героя, откуда преграда не пустит: влево синие, вправо "
                                               "жёлтые, вверх голубые, вниз красные")))
        << line().toStdString();
    image = shown();
    // Where each band's edge lies outside the others, or is drawn after them.
    EXPECT_EQ(at(image, right.left, 140), bandEdge(Move::Right));
    EXPECT_EQ(at(image, left.right - 1, 140), bandEdge(Move::Left));
    EXPECT_EQ(at(image, 230, up.bottom - 1), bandEdge(Move::Up));
    EXPECT_EQ(at(image, 230, down.bottom - 1), bandEdge(Move::Down));

    key(Qt::Key_B);
    EXPECT_EQ(play().bandsShown(), BandsShown::None);
    EXPECT_FALSE(line().contains(QStringLiteral("полосы"))) << line().toStdString();
    const QPoint hero = play().hero();
    EXPECT_EQ(firstDifference(shown(), framedPicture(form->Image3->picture(), QSize(176, 208), hero, QSize(640, 320))),
              "");
}

// An obstacle drawn during the play-test gets its bands at once; one from right to left has none.
TEST_F(CollisionBandsShown, FollowTheObstaclesAsTheyAreDrawn)
{
    key(Qt::Key_B, 2);
    click(form->SpeedButton1);
    QTest::mousePress(form->Image3, Qt::LeftButton, {}, {400, 150});
    QTest::mouseRelease(form->Image3, Qt::LeftButton, {}, {440, 200});
    ASSERT_EQ(model->obstacleCount, 2);
    EXPECT_TRUE(play().running());
    const CollisionBands added = collisionBands(TRect{400, 150, 440, 200});
    EXPECT_EQ(at(shown(), bandOf(added, Move::Right).left, 140), bandEdge(Move::Right));

    QTest::mousePress(form->Image3, Qt::LeftButton, {}, {560, 150});
    QTest::mouseRelease(form->Image3, Qt::LeftButton, {}, {500, 200});
    ASSERT_EQ(model->obstacleCount, 3);
    const QImage image = shown();
    for (int x = 480; x < 600; ++x)
        EXPECT_NE(at(image, x, 140), bandEdge(Move::Right)) << x;
}

// The generation page judges against the phone chosen in the play-test and names it.
TEST_F(PhoneInThePlayTest, TheFindingsJudgeAgainstThePhoneChosenAndNameIt)
{
    // 128 x 128 pixels of noise: a PNG of some 49 KB, over half of 128x128's JAR of 64 KB
    // and well within half of the default's 300 KB.
    QImage noise(128, 128, QImage::Format_RGB32);
    QRandomGenerator random(26);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            noise.setPixel(x, y, random.generate() | 0xFF000000u);
    test::ScratchProject game;
    importAndSplit(game.addPng(QStringLiteral("Etap0.png"), noise), 4, 4);
    setLevel([](LevelData& level) {
        level.fieldColumns = 4;
        level.fieldRows = 4;
        level.entrance = {50, 60, 0, 0};
    });
    const auto generate = [&] {
        showPage(3);
        click(form->BitBtn6);
        EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
        QStringList items;
        for (int i = 0; i < form->ListBox1->count(); ++i)
            items << form->ListBox1->item(i)->text();
        return items;
    };

    QStringList items = generate();
    ASSERT_EQ(items.size(), 2) << items.join('\n').toStdString();
    EXPECT_EQ(items[0], QStringLiteral("Уровень готов для игры: проверка ничего не нашла."));
    EXPECT_EQ(items[1], QStringLiteral("Проверено для телефона 176x208: экран 176 × 208, память 1 МБ, JAR до 300 КБ; "
                                       "другой телефон выбирает клавиша T в пробе на странице «разметка»."));

    showPage(2);
    key(Qt::Key_P);
    key(Qt::Key_T, 1, Qt::ShiftModifier);
    key(Qt::Key_T, 1, Qt::ShiftModifier);
    ASSERT_EQ(play().phone().name, "128x128");
    key(Qt::Key_Escape);
    items = generate();
    ASSERT_EQ(items.size(), 2) << items.join('\n').toStdString();
    EXPECT_TRUE(items[0].startsWith(QStringLiteral("Классы и картинка уровня займут в JAR "))) << items[0].toStdString();
    EXPECT_TRUE(items[0].contains(QStringLiteral("а телефон 128x128 примет JAR не больше 64 КБ"))) << items[0].toStdString();
    EXPECT_EQ(items[1], QStringLiteral("Проверено для телефона 128x128: экран 128 × 128, память 512 КБ, JAR до 64 КБ; "
                                       "другой телефон выбирает клавиша T в пробе на странице «разметка»."));
}

} // namespace
} // namespace kestrom
