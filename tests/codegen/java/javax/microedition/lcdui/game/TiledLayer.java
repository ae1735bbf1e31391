// Stand-in for the MIDP tiled layer: a grid of cells that remembers what was set.
package javax.microedition.lcdui.game;

import javax.microedition.lcdui.Graphics;
import javax.microedition.lcdui.Image;

/** A grid of tile cells; 0 is an empty cell. */
public class TiledLayer extends Layer {
    private final int[][] cells;
    private final int cellWidth;
    private final int cellHeight;

    public TiledLayer(int columns, int rows, Image image, int tileWidth, int tileHeight) {
        if (columns < 1 || rows < 1)
            throw new IllegalArgumentException("columns and rows must be positive");
        cells = new int[rows][columns];
        cellWidth = tileWidth;
        cellHeight = tileHeight;
    }

    public void setCell(int col, int row, int tileIndex) { cells[row][col] = tileIndex; }
    public int getCell(int col, int row) { return cells[row][col]; }
    public final int getColumns() { return cells[0].length; }
    public final int getRows() { return cells.length; }
    public final int getCellWidth() { return cellWidth; }
    public final int getCellHeight() { return cellHeight; }

    public final void paint(Graphics g) {}
}
