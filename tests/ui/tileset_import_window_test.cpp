// The "загрузить" button: a tileset becomes the model's, the bitmap is written and shown,
// and a failed or cancelled import changes nothing.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "tests/ui/editor_fixture.h"
#include "widgets/image.h"
#include "widgets/open_dialog.h"

namespace kestrom {
namespace {

using test::EditorTest;
using test::ScratchProject;
using TilesetImport = EditorTest;

TEST_F(TilesetImport, ThePngBecomesTheTilesetTheBitmapAndTheView)
{
    ScratchProject project;
    const QString png = project.addSampleTileset();
    QString initialDir, filter;
    OpenDialog::setRunner([&](const OpenDialog& d) -> std::optional<QString> {
        initialDir = d.InitialDir;
        filter = d.Filter;
        return png;
    });
    click(form->BitBtn4);

    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_EQ(initialDir, QStringLiteral("project1/res/"));
    EXPECT_EQ(filter, QStringLiteral("Portable Network Graphics (*.png)|*.png"));
    EXPECT_EQ(model->tileset.width, 160);
    EXPECT_EQ(model->tileset.height, 96);
    EXPECT_EQ(QString::fromStdString(model->projectDir), project.dir());
    const QImage bmp(project.bmp());
    ASSERT_FALSE(bmp.isNull());
    EXPECT_EQ(bmp.size(), QSize(160, 96));
    EXPECT_EQ(form->Image1->picture().size(), QSize(160, 96));
    const QImage png32 = QImage(png).convertToFormat(QImage::Format_RGB32);
    for (QPoint p : {QPoint(0, 0), QPoint(40, 10), QPoint(159, 95), QPoint(100, 50)}) {
        EXPECT_EQ(form->Image1->picture().pixel(p), png32.pixel(p));
        EXPECT_EQ(model->tileset.pixel(p.x(), p.y()) | 0xFF000000u, png32.pixel(p));
    }
    // The import neither splits nor clears.
    EXPECT_EQ(model->tileCount, 0);
}

TEST_F(TilesetImport, AFailedImportShowsTheErrorAndChangesNothing)
{
    ScratchProject good;
    importThroughButton(good.addSampleTileset());
    ASSERT_TRUE(reported.isEmpty());
    const std::string dirBefore = model->projectDir;
    const QImage viewBefore = form->Image1->picture();

    ScratchProject bad;
    {
        QFile f(bad.res("text.png"));
        f.open(QIODevice::WriteOnly);
        f.write("this is no picture at all");
    }
    QByteArray damaged;
    {
        QFile f(good.res("tileset.png"));
        f.open(QIODevice::ReadOnly);
        damaged = f.readAll();
        damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x5A);
        QFile out(bad.res("damaged.png"));
        out.open(QIODevice::WriteOnly);
        out.write(damaged);
    }
    ScratchProject noBmp;
    const QString withoutBmpFolder = noBmp.addSampleTileset();
    QDir(noBmp.dir()).rmdir(QStringLiteral("bmp"));

    struct Case { QString path; QString messageStart; };
    const Case cases[] = {
        {bad.res("missing.png"), "Cannot open file \"" + bad.res("missing.png") + "\". "},
        {bad.res("text.png"),
         "The file being readed is not a valid \"Portable Network Graphics\" image because it contains an "
         "invalid header. This file may be corruped, try obtaining it again."},
        {bad.res("damaged.png"), ""},
        {bad.dir() + "res", "Cannot open file \"" + bad.dir() + "res\". "},
        {withoutBmpFolder, "Cannot create file \"" + noBmp.dir() + "bmp/qwer.bmp\". "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        reported.clear();
        importThroughButton(c.path);
        ASSERT_EQ(reported.size(), 1);
        EXPECT_TRUE(reported.front().startsWith(c.messageStart)) << reported.front().toStdString();
        EXPECT_TRUE(reported.front().endsWith('.'));
        EXPECT_EQ(model->projectDir, dirBefore);
        EXPECT_EQ(model->tileset.width, 160);
        EXPECT_EQ(model->tileset.height, 96);
        EXPECT_EQ(form->Image1->picture(), viewBefore);
    }
    EXPECT_FALSE(QFileInfo::exists(noBmp.dir() + "bmp"));  // no folder is ever created
}

TEST_F(TilesetImport, CancellingChangesNothingAndShowsNothing)
{
    ScratchProject project;
    importThroughButton(project.addSampleTileset());
    const QImage viewBefore = form->Image1->picture();
    OpenDialog::setRunner([this](const OpenDialog&) -> std::optional<QString> {
        ++dialogRuns;
        return std::nullopt;
    });
    click(form->BitBtn4);
    EXPECT_EQ(dialogRuns, 2);
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_EQ(QString::fromStdString(model->projectDir), project.dir());
    EXPECT_EQ(model->tileset.width, 160);
    EXPECT_EQ(form->Image1->picture(), viewBefore);
}

} // namespace
} // namespace kestrom
