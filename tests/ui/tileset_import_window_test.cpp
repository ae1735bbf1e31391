// The "загрузить" button: a tileset becomes the model's, the bitmap is written and shown,
// and a failed or cancelled import changes nothing.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include "tests/ui/editor_fixture.h"
#include "widgets/image.h"
#include "widgets/open_dialog.h"

namespace kestrom {
namespace {

using test::EditorTest;
using test::ScratchProject;
using TilesetImport = EditorTest;

// The open dialog's runner is replaced: it records the dialog's start folder and filter and
// returns the sample PNG, as a designer's choice would.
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
    // The start folder is given as the project's relative res path, with its trailing slash.
    EXPECT_EQ(initialDir, QStringLiteral("project1/res/"));
    EXPECT_EQ(filter, QStringLiteral("Portable Network Graphics (*.png)|*.png"));
    EXPECT_EQ(model->tileset.width, 160);
    EXPECT_EQ(model->tileset.height, 96);
    EXPECT_EQ(QString::fromStdString(model->projectDir), project.dir());
    // The import writes a bitmap of the tileset's size to the project's bmp path.
    const QImage bmp(project.bmp());
    ASSERT_FALSE(bmp.isNull());
    EXPECT_EQ(bmp.size(), QSize(160, 96));
    EXPECT_EQ(form->Image1->picture().size(), QSize(160, 96));
    // The model's pixel is compared with its alpha byte forced to opaque, against the PNG in
    // RGB32.
    const QImage png32 = QImage(png).convertToFormat(QImage::Format_RGB32);
    for (QPoint p : {QPoint(0, 0), QPoint(40, 10), QPoint(159, 95), QPoint(100, 50)}) {
        EXPECT_EQ(form->Image1->picture().pixel(p), png32.pixel(p));
        EXPECT_EQ(model->tileset.pixel(p.x(), p.y()) | 0xFF000000u, png32.pixel(p));
    }
    // The import neither splits nor clears.
    EXPECT_EQ(model->tileCount, 0);
}

// A good import first sets the state that each failed import below must leave untouched.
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
        // A copy of the good PNG with the byte halfway through XORed with 0x5A, so its start still
        // reads as a PNG while its data is broken.
        QFile f(good.res("Etap0.png"));
        f.open(QIODevice::ReadOnly);
        damaged = f.readAll();
        damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x5A);
        QFile out(bad.res("damaged.png"));
        out.open(QIODevice::WriteOnly);
        out.write(damaged);
    }
    // A named pipe with a PNG name must be refused with the same message as a missing file.
    ASSERT_EQ(::mkfifo(bad.res("fifo.png").toLocal8Bit().constData(), 0644), 0);
    ScratchProject noBmp;
    const QString withoutBmpFolder = noBmp.addSampleTileset();
    // Without its bmp folder the project cannot take the bitmap; the import must report that and
    // not create the folder.
    QDir(noBmp.dir()).rmdir(QStringLiteral("bmp"));

    // Each case pairs a chosen path with the start of the one message it must report; the res
    // folder itself is among them.
    struct Case { QString path; QString messageStart; };
    const Case cases[] = {
        {bad.res("missing.png"), "Cannot open file \"" + bad.res("missing.png") + "\". "},
        {bad.res("text.png"),
         "The file being readed is not a valid \"Portable Network Graphics\" image because it contains an "
         "invalid header. This file may be corruped, try obtaining it again."},
        {bad.res("damaged.png"),
         "Файл \"" + bad.res("damaged.png") + "\" — повреждённый или неподдерживаемый PNG: "},
        {bad.res("fifo.png"), "Cannot open file \"" + bad.res("fifo.png") + "\". "},
        {bad.dir() + "res", "Cannot open file \"" + bad.dir() + "res\". "},
        {withoutBmpFolder, "Cannot create file \"" + noBmp.dir() + "bmp/qwer.bmp\". "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Cleared per case, so the count of one belongs to this import alone.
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

// Writes value big-endian, most significant byte first: 2048 gives 00 00 08 00.
void putU32(QByteArray& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char(value >> shift & 0xFF));
}

// A PNG chunk: the data's length, then type and data, then the CRC-32 of type and data only, the
// length left out.
void putChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    putU32(png, static_cast<uint32_t>(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    png.append(typed);
    putU32(png, static_cast<uint32_t>(
        ::crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), static_cast<uInt>(typed.size()))));
}

/// A 1-bit grey PNG with a transparent grey level: tiny on disk, yet decoded and
/// written as a 24-bit bitmap of the full size. Column x is black where x % 3 == 0,
/// transparent (so white) elsewhere; the bottom row is all black.
QByteArray largeKeyedGreyPng(uint32_t width, uint32_t height)
{
    // Each row is one filter byte plus width / 8 bytes of one-bit pixels; width must be a multiple
    // of 8, as 16384 gives 2049 bytes.
    const uint32_t stride = width / 8 + 1;
    QByteArray raw(qsizetype(stride) * height, '\0');
    // Bits are set most significant first, after the zero filter byte; a set bit is grey 1, the
    // transparent level, and the bottom row keeps every bit clear.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            if (x % 3 != 0 && y + 1 < height)
                raw[qsizetype(y) * stride + 1 + x / 8] = char(raw[qsizetype(y) * stride + 1 + x / 8] | 0x80 >> (x % 8));
    // compressBound gives the largest possible packed size; the buffer is cut back to what
    // compress2 at level 9 actually wrote.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    QByteArray packed(static_cast<qsizetype>(packedSize), '\0');
    ::compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
        reinterpret_cast<const Bytef*>(raw.constData()), static_cast<uLong>(raw.size()), 9);
    packed.resize(static_cast<qsizetype>(packedSize));

    // The eight-byte PNG signature.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    putU32(header, width);
    putU32(header, height);
    header.append("\x01\x00\x00\x00\x00", 5);  // 1 bit, grey, deflate, no filter set, not interlaced
    putChunk(png, "IHDR", header);
    putChunk(png, "tRNS", QByteArray("\x00\x01", 2));  // grey level 1 is transparent
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", {});
    return png;
}

// The reader's size limit and the view's agree: the largest picture the reader
// takes is shown, and one row more is refused by the reader, naming the PNG.
TEST_F(TilesetImport, TheLargestAcceptedTilesetIsShownAndOneRowMoreIsRefusedByName)
{
    ScratchProject project;
    const QString largest = project.res(QStringLiteral("largest.png"));
    const QString tooLarge = project.res(QStringLiteral("too-large.png"));
    // 16384 × 2048 is the largest picture the reader takes; one row more must be refused.
    for (const auto& [path, height] : {std::pair{largest, 2048u}, std::pair{tooLarge, 2049u}}) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(largeKeyedGreyPng(16384, height));
    }

    importThroughButton(largest);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_EQ(model->tileset.width, 16384);
    EXPECT_EQ(model->tileset.height, 2048);
    const QImage& view = form->Image1->picture();
    ASSERT_EQ(view.size(), QSize(16384, 2048));
    // x 0 and 16383 are multiples of 3, so black; x 1 and 16382 are white except in the bottom
    // row, 2047.
    const struct {
        QPoint at;
        QRgb colour;
    } pixels[] = {
        {{0, 0}, 0xFF000000u}, {{1, 0}, 0xFFFFFFFFu}, {{16383, 7}, 0xFF000000u},
        {{16382, 2046}, 0xFFFFFFFFu}, {{16382, 2047}, 0xFF000000u},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(view.pixel(p.at), p.colour) << p.at.x() << ", " << p.at.y();

    // The bitmap's bytes before the refused import, to prove it was not rewritten.
    const QByteArray bmpBefore = [&] { QFile f(project.bmp()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    importThroughButton(tooLarge);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.front().startsWith("Файл \"" + tooLarge + "\" слишком велик: 16384 × 2049 пикселей"))
        << reported.front().toStdString();
    // The view keeps the accepted picture's size.
    EXPECT_EQ(form->Image1->picture().size(), QSize(16384, 2048));
    QFile bmpAfter(project.bmp());
    ASSERT_TRUE(bmpAfter.open(QIODevice::ReadOnly));
    EXPECT_TRUE(bmpAfter.readAll() == bmpBefore) << "the refused PNG touched the bitmap";
}

TEST_F(TilesetImport, CancellingChangesNothingAndShowsNothing)
{
    ScratchProject project;
    importThroughButton(project.addSampleTileset());
    const QImage viewBefore = form->Image1->picture();
    // Returning nullopt is a cancel of the open dialog.
    OpenDialog::setRunner([this](const OpenDialog&) -> std::optional<QString> {
        ++dialogRuns;
        return std::nullopt;
    });
    click(form->BitBtn4);
    // Two runs: the earlier import's and this cancelled one.
    EXPECT_EQ(dialogRuns, 2);
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_EQ(QString::fromStdString(model->projectDir), project.dir());
    EXPECT_EQ(model->tileset.width, 160);
    EXPECT_EQ(form->Image1->picture(), viewBefore);
}

} // namespace
} // namespace kestrom
