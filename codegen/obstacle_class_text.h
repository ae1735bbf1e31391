// The fixed text of the obstacle class file, shared by its writer and its reader.
#pragma once

#include <string_view>

namespace kestrom::obstacle_class_text {

// The class name goes between the two: "Og" and the level name in lower case.
inline constexpr std::string_view classHeaderStart =
    "import javax.microedition.lcdui.*;import javax.microedition.lcdui.game.*;"
    "import java.io.IOException;public class ";
inline constexpr std::string_view classHeaderEnd =
    " {int width,height,bx,by,ogrkol;String adprith,adbond,adohrana;boolean left,right,up,down,dvbond;";
inline constexpr std::string_view provStart =
    "}void prov(int bx,int by,int kx,int ky){left=true;right=true;up=true;down=true;dvbond=true;"
    "for (int i=1;i<=ogrkol;i++){int obx1=bx-kx-ogr[i][3];int obx2=bx-kx-ogr[i][1];"
    "int oby1=by-ky-ogr[i][2];int oby2=by-ky-ogr[i][4];";
inline constexpr std::string_view provLeftRight =
    "if ((obx1-3<0)&(obx2+9>0)&(oby1+33>0)&(oby2+33<0)) {left=false;dvbond=false;}"
    "if ((obx1<0)&(obx2+3+9>0)&(oby1+33>0)&(oby2+33<0)) {right=false;dvbond=false;}";
inline constexpr std::string_view provDownUp =
    "if ((obx1<0)&(obx2+9>0)&(oby1+33>0)&(oby2+3+33<0)) {down=false;dvbond=false;}"
    "if ((obx1<0)&(obx2+9>0)&(oby1-3+33>0)&(oby2+33<0)) {up=false;dvbond=false;}}}}";

static_assert(classHeaderStart.size() + 7 + classHeaderEnd.size() == 217);  // with "Ogetap0"
static_assert(provStart.size() == 219);
static_assert(provLeftRight.size() == 155);
static_assert(provDownUp.size() == 155);

// The pieces around the numbers of lines 2 and 3.
inline constexpr std::string_view arrayStart = "int[][]ogr=new int[";
inline constexpr std::string_view arrayCount = "][5];void init(){ogrkol=";
inline constexpr std::string_view statementEnd = ";";
inline constexpr std::string_view cornerStart = "ogr[";
inline constexpr std::string_view cornerColumn = "][";
inline constexpr std::string_view cornerValue = "]=";
inline constexpr std::string_view entranceX = "bx=";
inline constexpr std::string_view entranceY = ";by=";

} // namespace kestrom::obstacle_class_text
