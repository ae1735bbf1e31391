// Writes the level class file from the field and the tile size.
#include "codegen/level_class_writer.h"

#include <string_view>

#include "codegen/source_text.h"
#include "codegen/text_file.h"

namespace kestrom {

namespace {

constexpr std::string_view headerStart =
    "import javax.microedition.lcdui.*;import javax.microedition.lcdui.game.*;"
    "import java.io.IOException;public class ";
constexpr std::string_view headerEnd =
    "{int width,height,width1,height1;String adfon;String adprith;String adbond;"
    "String adohrana;String type;";
constexpr std::string_view fieldsStart =
    "String[]adim=new String[20];int koloh,prx,pry,fonx,fony;Hero hero;"
    "boolean dvbond,dvleft,dvright,dvup,dvdown,dvfire;Sprite priz,bond;TiledLayer fonPole;"
    "LayerManager lm;void init(){type=\"karta\";adfon=\"/";
constexpr std::string_view fieldsEnd = ".png\";";
constexpr std::string_view layerStart =
    "Image[]imet=new Image[20];try{imet[1]=Image.createImage(adfon);}"
    "catch (IOException ioe) {};fonPole=new TiledLayer(";
constexpr std::string_view layersAndRun =
    "lm = new LayerManager();lm.append(hero.priz);lm.append(hero.bond);lm.append(fonPole);"
    "fonPole.setPosition(width/2-hero.bx,height/2-hero.by);}void run1(){hero.fonx=fonPole.getX();";
constexpr std::string_view runAndPaint =
    "hero.fony=fonPole.getY();hero.run1(fonPole.getX(),fonPole.getY());"
    "fonPole.move(hero.peremfonx,hero.peremfony);}void paint0(Graphics g,int width1,int height1)"
    "{hero=new Hero();hero.paint0( g, width1, height1);width=width1;height=height1;hero.init();}";
constexpr std::string_view paintAndKeys =
    "void paint1(Graphics g){lm.paint(g, 0, 0);}void keyPressed(int keyCode)"
    "{hero.keyPressed(keyCode);}void keyReleased(int keyCode){hero.keyReleased(keyCode);}}";

static_assert(fieldsStart.size() == 200);
static_assert(layersAndRun.size() == 177);
static_assert(runAndPaint.size() == 248);
static_assert(paintAndKeys.size() == 156);

template <typename... Pieces>
std::string concat(const Pieces&... pieces)
{
    std::string line;
    (line.append(pieces), ...);
    return line;
}

std::string layerLine(const LevelModel& model)
{
    std::string line(layerStart);
    appendNumber(line, model.fieldColumns);
    line += ',';
    appendNumber(line, model.fieldRows);
    line += ",imet[1],";
    appendNumber(line, model.tileWidth);
    line += ',';
    appendNumber(line, model.tileHeight);
    line += ");";
    return line;
}

// The map list, row by row, each value followed by a comma, the last one too.
std::string poleLine(const LevelModel& model)
{
    const int32_t columns = model.fieldColumns;
    const int32_t rows = model.fieldRows;
    std::string line = "int[]pole={";
    // Tile slots stay below 1000, so four characters a cell is usually enough.
    line.reserve(line.size() + static_cast<size_t>(columns) * rows * 4 + 2);
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            appendNumber(line, model.fieldMap[c][r]);
            line += ',';
        }
    }
    line += "};";
    return line;
}

std::string loopLine(const LevelModel& model)
{
    std::string line = "for (int j=0; j<";
    appendNumber(line, model.fieldRows);
    line += ";j++){for (int i=0; i<";
    appendNumber(line, model.fieldColumns);
    line += ";i++){fonPole.setCell(i,j,pole[i+j*";
    appendNumber(line, model.fieldColumns);
    line += "]);}}";
    return line;
}

} // namespace

void writeLevelClass(const LevelModel& model, const std::string& path, const std::string& levelName)
{
    TextFile file;
    file.rewrite(path);

    file.writeLine(concat(headerStart, levelName, headerEnd));
    file.writeLine(concat(fieldsStart, levelName, fieldsEnd));
    file.writeLine(layerLine(model));
    file.writeLine(poleLine(model));
    file.writeLine(loopLine(model));
    file.writeLine(layersAndRun);
    file.writeLine(runAndPaint);
    file.writeLine(paintAndKeys);
    file.writeLine({});
    file.close();
}

} // namespace kestrom
