// Runs the generated level and obstacle classes and prints what they built.
import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.game.TiledLayer;

/** Prints the background layer of Etap0 and the obstacle rows of Ogetap0. */
public class GeneratedCheck {
    public static void main(String[] args) {
        Etap0 level = new Etap0();
        level.paint0(new Graphics(), 240, 320);
        level.init();
        TiledLayer layer = level.fonPole;
        StringBuilder out = new StringBuilder();
        out.append("layer ").append(layer.getColumns()).append('x').append(layer.getRows())
           .append(" tile ").append(layer.getCellWidth()).append('x').append(layer.getCellHeight())
           .append(" at ").append(layer.getX()).append(',').append(layer.getY())
           .append(" image ").append(level.adfon).append('\n');
        out.append("cells");
        for (int row = 0; row < layer.getRows(); row++) {
            out.append(row == 0 ? " " : ";");
            for (int col = 0; col < layer.getColumns(); col++)
                out.append(col == 0 ? "" : ",").append(layer.getCell(col, row));
        }
        out.append('\n');

        Ogetap0 obstacles = new Ogetap0();
        obstacles.init();
        out.append("obstacles ").append(obstacles.ogrkol).append(" in ").append(obstacles.ogr.length)
           .append(" rows, entrance ").append(obstacles.bx).append(',').append(obstacles.by).append('\n');
        for (int i = 1; i <= obstacles.ogrkol; i++) {
            int[] r = obstacles.ogr[i];
            out.append(i).append(": ").append(r[1]).append(',').append(r[2]).append(',')
               .append(r[3]).append(',').append(r[4]).append('\n');
        }
        if (obstacles.ogrkol > 0) {
            // A point in the middle of the last obstacle, seen from the hero's feet, is blocked.
            int[] last = obstacles.ogr[obstacles.ogrkol];
            obstacles.prov((last[1] + last[3]) / 2, (last[2] + last[4]) / 2 - 33, 0, 0);
            out.append("inside last: free ").append(obstacles.dvbond).append('\n');
        }
        System.out.print(out);
    }
}
