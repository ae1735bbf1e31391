// The fixed text of the level class file, shared by its writer and its reader.
#pragma once

#include <string_view>

namespace kestrom::level_class_text {

// headerStart, the level name and headerEnd make the class's first line; the writer puts the name
// between them.
inline constexpr std::string_view headerStart =
    "import javax.microedition.lcdui.*;import javax.microedition.lcdui.game.*;"
    "import java.io.IOException;public class ";
inline constexpr std::string_view headerEnd =
    "{int width,height,width1,height1;String adfon;String adprith;String adbond;"
    "String adohrana;String type;";
inline constexpr std::string_view fieldsStart =
    "String[]adim=new String[20];int koloh,prx,pry,fonx,fony;Hero hero;"
    "boolean dvbond,dvleft,dvright,dvup,dvdown,dvfire;Sprite priz,bond;TiledLayer fonPole;"
    "LayerManager lm;void init(){type=\"karta\";adfon=\"/";
// Closes the adfon string after the level name, so the game loads "/" + levelName + ".png" with
// createImage.
inline constexpr std::string_view fieldsEnd = ".png\";";
inline constexpr std::string_view layerStart =
    "Image[]imet=new Image[20];try{imet[1]=Image.createImage(adfon);}"
    "catch (IOException ioe) {};fonPole=new TiledLayer(";
inline constexpr std::string_view layersAndRun =
    "lm = new LayerManager();lm.append(hero.priz);lm.append(hero.bond);lm.append(fonPole);"
    "fonPole.setPosition(width/2-hero.bx,height/2-hero.by);}void run1(){hero.fonx=fonPole.getX();";
inline constexpr std::string_view runAndPaint =
    "hero.fony=fonPole.getY();hero.run1(fonPole.getX(),fonPole.getY());"
    "fonPole.move(hero.peremfonx,hero.peremfony);}void paint0(Graphics g,int width1,int height1)"
    "{hero=new Hero();hero.paint0( g, width1, height1);width=width1;height=height1;hero.init();}";
inline constexpr std::string_view paintAndKeys =
    "void paint1(Graphics g){lm.paint(g, 0, 0);}void keyPressed(int keyCode)"
    "{hero.keyPressed(keyCode);}void keyReleased(int keyCode){hero.keyReleased(keyCode);}}";

// These lengths are fixed by the build: editing any of these four texts fails to compile until its
// size is updated.
static_assert(fieldsStart.size() == 200);
static_assert(layersAndRun.size() == 177);
static_assert(runAndPaint.size() == 248);
static_assert(paintAndKeys.size() == 156);

// The pieces around the numbers of lines 3 to 5.
inline constexpr std::string_view layerSeparator = ",";
// Sits between rows and tile width, giving "new TiledLayer(columns,rows,imet[1],width,height);".
inline constexpr std::string_view layerImage = ",imet[1],";
inline constexpr std::string_view layerEnd = ");";
// Every value is followed by poleValueEnd, the last one too, which a Java array initializer
// accepts.
inline constexpr std::string_view poleStart = "int[]pole={";
inline constexpr std::string_view poleValueEnd = ",";
inline constexpr std::string_view poleEnd = "};";
// With rows, columns and columns again between them, these give "for (int j=0; j<R;j++){for (int
// i=0; i<C;i++){fonPole.setCell(i,j,pole[i+j*C]);}}", reading pole row by row.
inline constexpr std::string_view loopStart = "for (int j=0; j<";
inline constexpr std::string_view loopColumns = ";j++){for (int i=0; i<";
inline constexpr std::string_view loopStride = ";i++){fonPole.setCell(i,j,pole[i+j*";
inline constexpr std::string_view loopEnd = "]);}}";

} // namespace kestrom::level_class_text
