// The Russian words of the import's line, each count agreeing with its noun.
#include "levelfolder/map_summary.h"

#include <vector>

#include "model/number_text.h"

namespace kestrom {

// Counts go through countText with three noun forms each (one, few, many), and numberText and
// sizeText give the bare total and the picture's size. The parts are joined in a fixed order, so a
// count of zero still appears.
std::string flatteningSummary(const FlatMap& flat, const std::string& picturePath)
{
    return countText(flat.layersDrawn, "слой", "слоя", "слоёв") + " и " +
           countText(flat.tilesetsUsed, "набор", "набора", "наборов") + " сведены в один слой: " +
           countText(flat.distinctCells, "разная клетка", "разные клетки", "разных клеток") + " из " +
           numberText(flat.fieldCells) + ", картинка " + picturePath + " " +
           sizeText(flat.picture.width, flat.picture.height);
}

std::string skippedSummary(const TiledMap& map)
{
    std::vector<std::string> parts;
    // Each skipped layer is named on its own, in the order map.skippedLayers holds them, with its
    // kind in words and its name in «».
    for (const SkippedLayer& layer : map.skippedLayers) {
        const char* kind = "";
        switch (layer.why) {
        case SkippedLayer::Why::Hidden: kind = "скрытый слой"; break;
        case SkippedLayer::Why::HiddenGroup: kind = "скрытая группа"; break;
        case SkippedLayer::Why::Transparent: kind = "прозрачный слой"; break;
        case SkippedLayer::Why::Picture: kind = "слой-картинка"; break;
        }
        parts.push_back(std::string(kind) + " «" + layer.name + "»");
    }
    const SkippedObjects& objects = map.skippedObjects;
    // Skipped objects come after the layers, in this fixed order, as counts only, each with the
    // three noun forms countText picks from.
    const struct {
        int64_t count;
        const char *one, *few, *many;
    } counted[] = {
        {objects.ellipses, "эллипс", "эллипса", "эллипсов"},
        {objects.polygons, "многоугольник", "многоугольника", "многоугольников"},
        {objects.polylines, "ломаная", "ломаные", "ломаных"},
        {objects.texts, "текст", "текста", "текстов"},
        {objects.tileObjects, "объект-фрагмент", "объекта-фрагмента", "объектов-фрагментов"},
        {objects.templates, "объект из шаблона", "объекта из шаблона", "объектов из шаблона"},
        {objects.points, "точка другого типа", "точки других типов", "точек других типов"},
        {objects.rectangles, "прямоугольник другого типа", "прямоугольника других типов",
         "прямоугольников других типов"},
    };
    // A kind with no objects is left out, so a map with nothing skipped ends with parts empty and
    // gives an empty string rather than a bare "пропущено: ".
    for (const auto& kind : counted)
        if (kind.count > 0)
            parts.push_back(countText(kind.count, kind.one, kind.few, kind.many));
    if (parts.empty())
        return {};
    std::string text = "пропущено: ";
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i ? ", " : "") + parts[i];
    return text;
}

} // namespace kestrom
